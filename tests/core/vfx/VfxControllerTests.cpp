/*
 * Checks how effects are spawned from an id, where they are placed, how long they live and what an
 * unknown id does. The fixture writes a small template and settings file, starts an engine on them
 * and adds the controller; tests then spawn effects and run frames until the objects are gone.
 * Lifetimes run on scaled time but are measured in unscaled time, so a changed time scale shows up
 * as a longer or shorter wait. The last test leaves the fixture aside and checks the shipped
 * effects against the shipped timer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "GameTypes.h"
#include "core/vfx/AutoDestroyAfterTime.h"
#include "core/vfx/VfxController.h"
#include "core/vfx/VfxParent.h"
#include "core/vfx/VfxSettings.h"
#include "platform/data/Template.h"
#include "platform/loop/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Transform.h"
#include "support/GameFixture.h"

using namespace Hypercasual::Template::Vfx;
using Walkers::Test::GameFixture;

namespace {

// Length of one frame, used as the unit for the timing tolerances; the expected values fit only if
// Tick advances by the same amount.
constexpr float kFrame = 1.0f / 60.0f;

// A template with a placement of its own, so keeping or replacing it shows.
constexpr const char* kPuff = R"({"name": "Puff", "rotation": [0, 90, 0], "scale": [2, 2, 2],
  "children": [{"name": "Core"}]})";

class VfxTest : public GameFixture {
protected:
    // Both files are written before the engine and controller exist, so the controller starts with
    // this timer. Calling it again overwrites them, which lets a test go through several timers.
    void Start(float timer) {
        WriteAsset("templates/vfx/TestPuff.json", kPuff);
        WriteAsset("HC_Settings/VfxSettings.json",
                   R"({"_timer": )" + std::to_string(timer) +
                       R"(, "_vfxPrefabs": {"puff": "templates/vfx/TestPuff.json"}})");
        _engine = std::make_unique<Platform::Engine>(Options());
        Hypercasual::Template::RegisterGameTypes(_engine->types());
        Platform::GameObject::Create("Vfx")->AddComponent<VfxController>();
        _vfx = VfxController::Instance();
        ASSERT_NE(_vfx, nullptr);
    }

    /// Real seconds until the object is gone (at most `limit` frames).
    float SecondsUntilGone(Platform::GameObject* go, int limit = 1200) {
        // The reference turns false when the object is destroyed, whereas the raw pointer could
        // not be tested after that.
        Platform::Ref<Platform::GameObject> ref(go);
        const float start = Platform::Time::UnscaledTime();
        // The limit of 1200 frames is about 20 s, so an effect that never goes fails the time
        // check instead of hanging the test.
        for (int i = 0; i < limit && ref; ++i) Tick();
        return Platform::Time::UnscaledTime() - start;
    }

    VfxController* _vfx = nullptr;
};

TEST_F(VfxTest, WithoutAParentThePositionIsAWorldPositionUnderVfxParent) {
    Start(2.0f);
    Platform::GameObject* go = _vfx->Spawn("puff", {1.0f, 2.0f, 3.0f});
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Puff");
    ASSERT_NE(go->transform().parent(), nullptr);
    EXPECT_EQ(&go->transform().parent()->gameObject(), &VfxParent::Instance()->gameObject());
    EXPECT_EQ(VfxParent::Instance()->gameObject().name(), "VfxParent");
    EXPECT_EQ(go->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
    // No rotation or scale given: the template's own.
    EXPECT_NEAR(go->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(go->transform().localScale(), glm::vec3(2.0f));
    ASSERT_NE(go->GetComponent<AutoDestroyAfterTime>(), nullptr);
    // No frame has run since the spawn, so the full timer must still be left.
    EXPECT_FLOAT_EQ(go->GetComponent<AutoDestroyAfterTime>()->TimeLeft(), 2.0f);
}

TEST_F(VfxTest, WithAParentThePlacementIsLocal) {
    Start(2.0f);
    Platform::GameObject* owner = Platform::GameObject::Create("Owner");
    owner->transform().SetPosition({10.0f, 0.0f, 0.0f});
    // A turn about x, while the template is turned about y, so a rotation kept from the template
    // could not pass for this one.
    const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    Platform::GameObject* go =
        _vfx->Spawn(VfxArgs("puff", {0.0f, 1.0f, 0.0f}, turn, glm::vec3(0.5f), &owner->transform()));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform().parent(), &owner->transform());
    // The owner's (10, 0, 0) plus the local (0, 1, 0); read as a world position it would have been
    // (0, 1, 0).
    EXPECT_EQ(go->transform().position(), glm::vec3(10.0f, 1.0f, 0.0f));
    // For unit quaternions a dot product of 1 means the same rotation.
    EXPECT_NEAR(glm::dot(go->transform().localRotation(), turn), 1.0f, 1e-5f);
    EXPECT_EQ(go->transform().localScale(), glm::vec3(0.5f));
    // Going with the parent, before its time.
    Platform::Ref<Platform::GameObject> ref(go);
    Platform::Destroy(owner);
    Tick();
    // One frame is far short of the 2 s timer, so the effect can only have gone with its owner.
    EXPECT_FALSE(ref);
}

TEST_F(VfxTest, AnEffectLivesForItsTimerInScaledTime) {
    const struct {
        float timer;
        float timeScale;
        // For a positive timer this is timer / timeScale: 2 s at half speed takes 4 real seconds,
        // 0.5 s at double speed takes 0.25.
        float realSeconds;
    } cases[] = {
        {2.0f, 1.0f, 2.0f},    {2.0f, 0.5f, 4.0f},
        {0.5f, 2.0f, 0.25f},   {0.0f, 1.0f, kFrame},  // removed at the end of its first frame
        {-1.0f, 1.0f, kFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.timer) + " at " + std::to_string(c.timeScale));
        Start(c.timer);
        // Set after Start, which adds no time controller that would write the scale back to 1.
        Platform::Time::SetTimeScale(c.timeScale);
        Platform::GameObject* go = _vfx->Spawn("puff", glm::vec3(0.0f));
        ASSERT_NE(go, nullptr);
        // The frame that finds no time left is the one after the time ran out.
        const float lastFrame = c.timer > 0.0f ? kFrame : 0.0f;
        EXPECT_NEAR(SecondsUntilGone(go), c.realSeconds + lastFrame, 1.5f * kFrame);
        _engine.reset();
    }
}

TEST_F(VfxTest, TwoSpawnsOfOneIdAreIndependent) {
    Start(1.0f);
    Platform::Ref<Platform::GameObject> first(_vfx->Spawn("puff", glm::vec3(0.0f)));
    // Thirty frames are 0.5 s, half of the first effect's life.
    Tick(30);
    Platform::Ref<Platform::GameObject> second(_vfx->Spawn("puff", glm::vec3(1.0f)));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_NEAR(SecondsUntilGone(first.Get()), 0.5f + kFrame, 1.5f * kFrame);
    ASSERT_TRUE(second);
    // No extra frame is added here: both effects go one frame after their time, so the gap between
    // them is just the 0.5 s between the spawns.
    EXPECT_NEAR(SecondsUntilGone(second.Get()), 0.5f, 1.5f * kFrame);
}

TEST_F(VfxTest, AnUnknownIdLogsAndSpawnsNothing) {
    Start(1.0f);
    const std::size_t before = _engine->AllGameObjects().size();
    EXPECT_EQ(_vfx->Spawn("nope", glm::vec3(0.0f)), nullptr);
    EXPECT_EQ(_log->errors, std::vector<std::string>{"No vfx id - nope"});
    // The failed lookup must not leave a half-made or empty object in the scene.
    EXPECT_EQ(_engine->AllGameObjects().size(), before);
}

// The shipped effects burst at once and have faded before their object goes, so nothing is cut off.
TEST(VfxContentTest, ShippedEffectsBurstAndFadeWithinTheirLifetime) {
    Walkers::Test::LogCapture log;
    // The log is declared before the engine, so it is destroyed after it and the sink stays valid
    // during shutdown.
    Platform::Engine engine({.assetsRoot = WALKERS_ASSETS_DIR, .logSink = log.Sink()});
    Hypercasual::Template::RegisterGameTypes(engine.types());
    Platform::GameObject::Create("Vfx")->AddComponent<VfxController>();
    const float timer = VfxSettings::Required().Timer();
    for (const char* id : {"hammerHit", "splash", "puff", "landing", "finished", "kek"}) {
        SCOPED_TRACE(id);
        Platform::GameObject* go = VfxController::Instance()->Spawn(id, {3.0f, 0.0f, 1.0f});
        ASSERT_NE(go, nullptr);
        const auto systems = go->GetComponentsInChildren<Platform::ParticleSystem>();
        ASSERT_FALSE(systems.empty());
        for (const Platform::ParticleSystem* ps : systems) {
            EXPECT_FALSE(ps->loop);
            // Continuous emission can go on until the duration ends; without it only the bursts
            // count, and the latest of them decides.
            float lastEmission = ps->rateOverTime > 0.0f ? ps->duration : 0.0f;
            for (const auto& burst : ps->bursts) lastEmission = std::max(lastEmission, burst.time);
            // A particle born last and living longest must still fit: a burst at 0.1 s with a
            // lifetime of 0.8 s needs a timer of at least 0.9 s.
            EXPECT_LE(lastEmission + ps->lifetime.y, timer);
        }
        engine.Frame(1.0f / 60.0f);
        int particles = 0;
        for (const Platform::ParticleSystem* ps : systems) {
            // Summed over the systems of this spawn only, so effects left from earlier ids do not
            // help it pass.
            particles += ps->particleCount();
            // Emitted where the effect was spawned, not at the template's origin.
            for (const auto& p : ps->particles())
                EXPECT_LT(glm::distance(p.position, glm::vec3(3, 0, 1)), 1.0f);
        }
        EXPECT_GT(particles, 10);
    }
}

}  // namespace
