/*
 * Checks the life of a sound object: a play by id creates an object named after the id, set up
 * from the settings and placed under a parent, and it removes itself once its clip has ended. The
 * fixture swaps in three sounds that share one short clip, so lifetimes can be measured in frames.
 * Looping sounds, unknown ids and the announcement of plays are covered as well. The last test
 * stands apart from the fixture and inspects the shipped sounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTypes.h"
#include "core/sfx/SfxController.h"
#include "core/sfx/SfxMono.h"
#include "core/sfx/SfxParent.h"
#include "core/sfx/SfxSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"
#include "support/GameFixture.h"

using namespace Hypercasual::Template::Sfx;
using Walkers::Test::GameFixture;

namespace {

// The beep lasts exactly 0.25 s.
constexpr const char* kSettings = R"({"sfxParams": {
  "flat": {"clip": "sounds/test/beep-250ms.wav", "volume": 0.3, "is3D": false, "loop": false},
  "positional": {"clip": "sounds/test/beep-250ms.wav", "volume": 0.8, "is3D": true, "loop": false},
  "looping": {"clip": "sounds/test/beep-250ms.wav", "volume": 1.0, "is3D": false, "loop": true}
}})";

class SfxTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The base SetUp comes first and the settings are written before the engine is built, so
        // that the controller works from the three test sounds.
        WriteAsset("HC_Settings/SfxSettings.json", kSettings);
        _engine = std::make_unique<Platform::Engine>(Options());
        Hypercasual::Template::RegisterGameTypes(_engine->types());
        Platform::GameObject::Create("Sfx")->AddComponent<SfxController>();
        _sfx = SfxController::Instance();
        ASSERT_NE(_sfx, nullptr);
    }

    // Gives a list because overlapping plays of one id create objects with the same name.
    std::vector<Platform::GameObject*> Named(const std::string& name) const {
        std::vector<Platform::GameObject*> out;
        for (auto* go : _engine->AllGameObjects()) {
            if (go->name() == name) out.push_back(go);
        }
        return out;
    }

    /// Frames until no object of that name is left (at most `limit`), in unscaled seconds.
    float SecondsUntilGone(const std::string& name, int limit = 600) {
        const float start = Platform::Time::UnscaledTime();
        // If the object never goes, the loop stops at the limit. 600 frames at 60 a second are 10
        // s, far outside what the callers accept, so the test fails instead of hanging.
        for (int i = 0; i < limit && !Named(name).empty(); ++i) Tick();
        return Platform::Time::UnscaledTime() - start;
    }

    SfxController* _sfx = nullptr;
};

TEST_F(SfxTest, SourcesAreConfiguredFromTheSettings) {
    const struct {
        const char* id;
        float volume;
        float spatialBlend;
        bool loop;
    } cases[] = {
        {"flat", 0.3f, 0.0f, false}, {"positional", 0.8f, 1.0f, false}, {"looping", 1.0f, 0.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Platform::AudioSource* source = _sfx->Play(c.id);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->gameObject().name(), std::string("Sfx_") + c.id);
        // Compares pointers: the source plays the very clip object that the settings hold.
        EXPECT_EQ(source->clip.Get(), SfxSettings::Instance()->SfxParams().Find(c.id)->Clip());
        EXPECT_FLOAT_EQ(source->volume, c.volume);
        EXPECT_FLOAT_EQ(source->spatialBlend, c.spatialBlend);
        EXPECT_EQ(source->loop, c.loop);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_NE(source->GetComponent<SfxMono>(), nullptr);
    }
}

TEST_F(SfxTest, APlayWithoutParentLandsAtTheOriginOfSfxParent) {
    Platform::AudioSource* source = _sfx->Play("flat");
    ASSERT_NE(source, nullptr);
    Platform::Transform* parent = source->transform().parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(&parent->gameObject(), &SfxParent::Instance()->gameObject());
    EXPECT_EQ(parent->gameObject().name(), "SfxParent");
    EXPECT_EQ(source->transform().localPosition(), glm::vec3(0.0f));
}

TEST_F(SfxTest, TwoQuickPlaysOverlapAndEachGoesWhenItsSoundEnds) {
    ASSERT_NE(_sfx->Play("flat"), nullptr);
    Tick(3);
    ASSERT_NE(_sfx->Play("flat"), nullptr);
    // Both objects exist at once, so a second play neither restarts nor replaces the first.
    EXPECT_EQ(Named("Sfx_flat").size(), 2u);
    // The first ends 3 frames before the second.
    for (int i = 0; i < 600 && Named("Sfx_flat").size() == 2; ++i) Tick();
    EXPECT_EQ(Named("Sfx_flat").size(), 1u);
    const float rest = SecondsUntilGone("Sfx_flat");
    // The second sound began 3 frames later, so it should outlast the first by 3/60 = 0.05 s, give
    // or take a frame and a half.
    EXPECT_NEAR(rest, 3.0f / 60.0f, 1.5f / 60.0f);
}

TEST_F(SfxTest, ASoundObjectLivesForItsClipAndNoLonger) {
    ASSERT_NE(_sfx->Play("flat"), nullptr);
    // The clip is 0.25 s: gone in the first frame whose update finds it silent.
    EXPECT_NEAR(SecondsUntilGone("Sfx_flat"), 0.25f, 2.0f / 60.0f);
}

TEST_F(SfxTest, SlowMotionDoesNotStretchASound) {
    // At a quarter of the speed a life counted in scaled time would last 1 s, or 60 frames,
    // instead of the 15 frames of the clip.
    Platform::Time::SetTimeScale(0.25f);
    ASSERT_NE(_sfx->Play("flat"), nullptr);
    EXPECT_NEAR(SecondsUntilGone("Sfx_flat"), 0.25f, 2.0f / 60.0f);
}

TEST_F(SfxTest, ALoopingSoundLivesUntilItsParentGoes) {
    Platform::GameObject* owner = Platform::GameObject::Create("Owner");
    owner->transform().SetPosition({4.0f, 0.0f, 0.0f});
    // The vector is an offset from the parent: (0, 1, 0) under an owner at (4, 0, 0) gives the
    // world position (4, 1, 0).
    Platform::AudioSource* source = _sfx->Play(SfxArgs("looping", &owner->transform(), glm::vec3(0, 1, 0)));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->transform().parent(), &owner->transform());
    EXPECT_EQ(source->transform().position(), glm::vec3(4.0f, 1.0f, 0.0f));
    // The Ref turns false once the source is destroyed, which a raw pointer could not show.
    Platform::Ref<Platform::AudioSource> ref(source);
    Tick(120);  // two seconds, eight times the clip
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->isPlaying());
    Platform::Destroy(owner);
    Tick();
    EXPECT_FALSE(ref);
}

TEST_F(SfxTest, AnUnknownIdLogsAndLeavesNothingBehind) {
    const std::size_t before = _engine->AllGameObjects().size();
    EXPECT_EQ(_sfx->Play("nope"), nullptr);
    EXPECT_EQ(_log->errors, std::vector<std::string>{"No sfx id - nope"});
    // Gives a removal that waits for the end of the frame time to happen before the objects are
    // counted.
    Tick();
    EXPECT_TRUE(Named("Sfx_nope").empty());
    EXPECT_LE(_engine->AllGameObjects().size(), before + 1);  // at most the SfxParent holder
}

TEST_F(SfxTest, EveryPlayIsAnnouncedWithItsIdAndAnUnknownIdIsNot) {
    std::vector<std::string> played;
    const Platform::Subscription listening =
        _sfx->Played.Subscribe([&](const std::string& id) { played.push_back(id); });
    _sfx->Play("flat");
    _sfx->Play("nope");
    // Goes through the SfxArgs overload, so both ways to call Play are shown to announce the id,
    // in the order of the plays and with repeats kept.
    _sfx->Play(SfxArgs("positional"));
    _sfx->Play("flat");
    EXPECT_EQ(played, (std::vector<std::string>{"flat", "positional", "flat"}));
}

// The shipped sounds: every id the game plays, with a clip that fits a short effect.
TEST(SfxContentTest, EveryShippedSoundIdHasAShortMonoClip) {
    // Declared before the engine, so it is destroyed after it and the sink stays valid for as long
    // as the engine can log.
    Walkers::Test::LogCapture log;
    Platform::Engine engine({.assetsRoot = WALKERS_ASSETS_DIR, .logSink = log.Sink()});
    Hypercasual::Template::RegisterGameTypes(engine.types());
    const SfxSettings& settings = SfxSettings::Required();
    for (const char* id : {"uiClick", "place", "destroy", "drown", "jump", "throw", "turn", "land", "hammerHit",
                           "finished", "win", "loose", "kek"}) {
        SCOPED_TRACE(id);
        const SfxParams* params = settings.SfxParams().Find(id);
        ASSERT_NE(params, nullptr);
        // Checked before the clip is read below, so an id without a clip ends the test instead of
        // crashing it.
        ASSERT_NE(params->Clip(), nullptr);
        EXPECT_EQ(params->Clip()->channels(), 1);
        EXPECT_EQ(params->Clip()->frequency(), 44100);
        EXPECT_GT(params->Clip()->length(), 0.02f);
        EXPECT_LE(params->Clip()->length(), 1.5f);
        EXPECT_GT(params->Volume(), 0.0f);
        EXPECT_LE(params->Volume(), 1.0f);
        // A looping sound does not end by itself but lives until its parent goes, so a one-shot
        // effect marked as a loop would play on.
        EXPECT_FALSE(params->Loop());
    }
}

}  // namespace
