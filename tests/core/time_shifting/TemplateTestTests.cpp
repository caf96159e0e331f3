/*
 * Drives the demo scene with simulated keys and checks what comes of it: log lines, spawned
 * children, time shifts, level events and the path of one moving object. StartDemo builds an
 * engine, loads the scene and finds the driver; the tests then change the input and call Tick,
 * because a key takes effect only when a frame runs. The singletons and the driver belong to the
 * engine of the moment, so they are fetched again after StartDemo.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "core/sfx/SfxParent.h"
#include "core/time_shifting/TemplateTest.h"
#include "core/time_shifting/TimeController.h"
#include "core/vfx/VfxParent.h"
#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"
#include "platform/services/Application.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "support/GameFixture.h"

using namespace Hypercasual::Template;
using Platform::KeyCode;
using Walkers::Test::GameFixture;

namespace {

// The demo driver's own scene in the build list.
constexpr int kTemplateTestScene = 2;

class TemplateTestTest : public GameFixture {
protected:
    // Language, types and input source are set before the scene loads, and one frame runs before
    // the driver is looked up. A failed ASSERT here leaves only this helper, not the calling test.
    void StartDemo(const std::string& language = "en") {
        _engine = std::make_unique<Platform::Engine>(Options());
        _engine->SetDeviceLanguage(language);
        RegisterGameTypes(_engine->types());
        _engine->SetInputSource(&_input);
        _engine->LoadSceneNow(kTemplateTestScene);
        Tick();
        _driver = _engine->FindFirstObjectOfType<Hypercasual::Template::Test::TemplateTest>();
        ASSERT_NE(_driver, nullptr);
    }

    // Looks at direct children only and compares whole names, so a nested object called the same
    // does not add to the count.
    int ChildrenNamed(Platform::Transform& parent, const std::string& name) const {
        int n = 0;
        for (int i = 0; i < parent.childCount(); ++i)
            n += parent.GetChild(i)->gameObject().name() == name ? 1 : 0;
        return n;
    }

    // Points into the running engine, so it is invalid once _engine is reset and until StartDemo
    // sets it again.
    Hypercasual::Template::Test::TemplateTest* _driver = nullptr;
};

TEST_F(TemplateTestTest, LogsTheTranslationsOfKekWhenItFirstRuns) {
    StartDemo("ru_RU");
    const std::vector<std::string> expected = {
        "Translation for kek (Current): Кек", "Translation for kek (Russian) : Кек",
        "Translation for kek (English) : Kek", "Translation for kek (Spanish) : Kek"};
    std::vector<std::string> lines;
    // Keeps lines that start with the prefix. Other log output is ignored, but a missing, repeated
    // or reordered translation still fails the comparison.
    for (const auto& line : _log->info) {
        if (line.rfind("Translation for kek", 0) == 0) lines.push_back(line);
    }
    EXPECT_EQ(lines, expected);
}

TEST_F(TemplateTestTest, KeysSpawnPlayAndShift) {
    const struct {
        const char* name;
        std::vector<KeyCode> held;
        KeyCode pressed;
        int kek;    // effects
        int sound;  // sound objects
        std::vector<float> targets;
    } cases[] = {
        {"V+1", {KeyCode::V}, KeyCode::Alpha1, 1, 0, {}},
        {"S+1", {KeyCode::S}, KeyCode::Alpha1, 0, 1, {}},
        {"T+1", {KeyCode::T}, KeyCode::Alpha1, 0, 0, {0.5f}},
        {"T+2", {KeyCode::T}, KeyCode::Alpha2, 0, 0, {0.2f}},
        {"1 alone", {}, KeyCode::Alpha1, 0, 0, {}},
        {"V+2", {KeyCode::V}, KeyCode::Alpha2, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartDemo();
        for (KeyCode k : c.held) _input.Down(k);
        Tick();  // held first, pressed in a later frame: still counts
        _input.Down(c.pressed);
        Tick();
        _input.Up(c.pressed);
        for (KeyCode k : c.held) _input.Up(k);
        // Both counts are checked in all the cases, so V+1 must make one effect and also no sound.
        EXPECT_EQ(ChildrenNamed(Vfx::VfxParent::Instance()->transform(), "Kek"), c.kek);
        EXPECT_EQ(ChildrenNamed(Sfx::SfxParent::Instance()->transform(), "Sfx_kek"), c.sound);
        std::vector<float> targets;
        for (const auto& shift : TimeShifting::TimeController::Instance()->TimeShifts())
            targets.push_back(shift->TargetTimeScale());
        EXPECT_EQ(targets, c.targets);
        Tick();
        // Read one frame later than the list above, so the driver has had a frame to notice the
        // new shift.
        EXPECT_EQ(_driver->TimeShiftsNum(), static_cast<int>(c.targets.size()));
        // Assigning a new engine would construct it while the old one still exists; the reset
        // makes sure the old one is gone first.
        _engine.reset();
    }
}

TEST_F(TemplateTestTest, HoldingWCompletesTheLevelAndFFailsIt) {
    for (const KeyCode key : {KeyCode::W, KeyCode::F}) {
        SCOPED_TRACE(key == KeyCode::W ? "W" : "F");
        StartDemo();
        auto* gameplay = GameplaySystem::Gameplay::Instance();
        ASSERT_NE(gameplay, nullptr);
        const int before = gameplay->ProgressionLevelIndex();
        int completed = 0;
        int failed = 0;
        auto c = gameplay->CurrentLevel()->LevelCompleted.Subscribe([&] { ++completed; });
        // Both events are counted whichever key is held, so a win that also reported a failure
        // would show.
        auto f = gameplay->CurrentLevel()->LevelFailed.Subscribe([&] { ++failed; });
        _input.Down(key);
        Tick(5);  // held: the level ends once
        _input.Up(key);
        Tick();
        EXPECT_EQ(completed, key == KeyCode::W ? 1 : 0);
        EXPECT_EQ(failed, key == KeyCode::F ? 1 : 0);
        // Only a win moves the progression on; after a failure the index must be unchanged.
        EXPECT_EQ(gameplay->ProgressionLevelIndex(), before + (key == KeyCode::W ? 1 : 0));
        _engine.reset();
    }
}

TEST_F(TemplateTestTest, TheTestObjectSwingsBetweenMinusAndPlusFiveOnScaledTime) {
    StartDemo();
    Platform::GameObject* obj = nullptr;
    for (auto* go : _engine->AllGameObjects()) {
        if (go->name() == "TestObject") obj = go;
    }
    ASSERT_NE(obj, nullptr);
    float minX = obj->transform().position().x;
    float maxX = minX;
    float previous = minX;
    int turns = 0;
    bool right = _driver->IsMovingRight();
    for (int i = 0; i < 600; ++i) {  // 10 s: 50 units of travel, over two full swings
        Tick();
        const float x = obj->transform().position().x;
        // The step is 5 units per second in either direction, and it is checked on turning frames
        // too, so the object may not be clamped or paused at a limit.
        EXPECT_NEAR(std::abs(x - previous), 5.0f * Platform::Time::DeltaTime(), 1e-4f);
        previous = x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        if (_driver->IsMovingRight() != right) ++turns;
        right = _driver->IsMovingRight();
    }
    // From a start between the limits, the first turn comes within 10 units and later ones about
    // 10 apart, so 50 units contain at least four.
    EXPECT_GE(turns, 4);
    // The object turns after crossing the limit. At 60 frames per second a step is about 0.083
    // units, so the overshoot stays below 0.1.
    EXPECT_GT(maxX, 5.0f);
    EXPECT_LT(maxX, 5.0f + 0.1f);
    EXPECT_LT(minX, -5.0f);
    EXPECT_GT(minX, -5.0f - 0.1f);
}

}  // namespace
