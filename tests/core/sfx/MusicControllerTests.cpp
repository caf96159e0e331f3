/*
 * Follows the background music through the real level screens: clicks and a failed level change
 * the mood, and the controller fades from one mood's track to the next. The tests compare the mood
 * wanted, the mood whose track is playing and the gain that reaches the mixer, since these differ
 * during a fade or when a track is absent. The last test checks that a bad clip path stops the
 * settings from loading.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/sfx/MusicController.h"
#include "core/sfx/SfxSettings.h"
#include "platform/data/DataError.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/PlayerPrefs.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "ui/LevelUiFixture.h"

using namespace Hypercasual::Template;
using GameplaySystem::Gameplay;
using Sfx::MusicController;

namespace {

class MusicControllerTest : public Walkers::Test::LevelUiFixture {
protected:
    MusicController& Music() { return *MusicController::Instance(); }
    /// The gain the mixer gives the music now, -1 when no music voice plays.
    float MusicGain() {
        // Effects play through the same mixer, so the music is told apart by the game object its
        // source sits on. A voice whose source is gone is passed over.
        for (const auto& voice : _engine->System<Platform::AudioSystem>().PlayingVoices()) {
            const Platform::AudioSource* source = voice.source.Get();
            if (source && &source->gameObject() == &Music().gameObject()) return voice.mix.gain;
        }
        return -1.0f;
    }
};

TEST_F(MusicControllerTest, EachMoodHasItsLoopFadingIntoTheNext) {
    Play("en");
    Click("AcceptButton");
    TickSeconds(1.0f);
    EXPECT_EQ(Music().PlayingMood(), "menu");
    EXPECT_FLOAT_EQ(Music().CurrentVolume(), 0.22f);
    Click("StartButton");
    Tick();
    EXPECT_EQ(Music().Mood(), "run");
    EXPECT_EQ(Music().PlayingMood(), "menu") << "the menu's track fades out first";
    EXPECT_LT(Music().CurrentVolume(), 0.22f);
    // The change takes two fades in a row, the old track out and then the new one in. After the
    // first the new track is playing, and only after the second has it reached its full 0.18.
    TickSeconds(MusicController::kFadeSeconds + 0.1f);
    EXPECT_EQ(Music().PlayingMood(), "run");
    TickSeconds(MusicController::kFadeSeconds + 0.1f);
    EXPECT_FLOAT_EQ(Music().CurrentVolume(), 0.18f);
    // The level's end screens have the menu's music again.
    Gameplay::Instance()->CurrentLevel()->FailLevel();
    TickSeconds(2.0f * MusicController::kFadeSeconds + 0.2f);
    EXPECT_EQ(Music().PlayingMood(), "menu");
    TickSeconds(30.0f);
    EXPECT_EQ(Music().PlayingMood(), "menu") << "a loop";
    EXPECT_GT(MusicGain(), 0.0f);
}

TEST_F(MusicControllerTest, TheMusicSwitchStopsItAtOnceAndTheSoundSwitchLeavesItAlone) {
    Play("en");
    Click("AcceptButton");
    TickSeconds(1.0f);
    Click("SettingsButton");
    Click("SettingsSoundButton");
    Tick();
    EXPECT_NEAR(MusicGain(), 0.22f, 1e-4f) << "effects off, music on";
    Click("SettingsMusicButton");
    Tick();
    EXPECT_EQ(Music().PlayingMood(), "");
    EXPECT_EQ(MusicGain(), -1.0f);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Platform::PlayerPrefs::GetInt(MusicController::kMusicKey, -1), 0);
    Click("SettingsMusicButton");
    Tick();
    EXPECT_EQ(Music().PlayingMood(), "menu");
    TickSeconds(MusicController::kFadeSeconds);
    EXPECT_NEAR(MusicGain(), 0.22f, 1e-4f);
}

TEST_F(MusicControllerTest, AMoodWithoutATrackIsSilence) {
    // The playable advert ships no music.
    PatchSettings("SfxSettings", {{"music", nullptr}});
    Play("en");
    Click("AcceptButton");
    TickSeconds(1.0f);
    // The mood is still followed without a track, and the gain of -1 below means that no voice
    // exists, not that one plays silently.
    EXPECT_EQ(Music().Mood(), "menu");
    EXPECT_EQ(Music().PlayingMood(), "");
    EXPECT_EQ(MusicGain(), -1.0f);
}

TEST_F(MusicControllerTest, AMusicClipThatNamesNoSoundFileIsRefusedAsTheSettingsLoad) {
    struct Case {
        const char* name;
        const char* clip;
        const char* error;
    };
    const Case cases[] = {
        {"missing", "sounds/music/none.wav", "/music/menu/clip: no sound file 'sounds/music/none.wav'"},
        {"outside the assets", "../../etc/passwd", "/music/menu/clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PatchSettings("SfxSettings", {{"music", {{"menu", {{"clip", c.clip}}}}}});
        // A new engine for each case, built after the patch, so that it loads the settings just
        // written.
        Platform::Engine engine({.assetsRoot = _assets, .logSink = _log->Sink()});
        try {
            Sfx::SfxSettings::Instance();
            ADD_FAILURE() << "loaded";
        } catch (const Platform::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("SfxSettings"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
