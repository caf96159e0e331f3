#include <gtest/gtest.h>

#include "platform/loop/Motion.h"
#include "platform/services/PlayerPrefs.h"
#include "ui/LevelUiFixture.h"
#include "ui/UIScreenFail.h"
#include "ui/UIScreenGameplay.h"

namespace {

using Platform::Motion;

class RestingScreenTest : public Walkers::Test::LevelUiFixture {
protected:
    // Whether any of the next frames (of 1/60 s) reports motion.
    bool MovesWithin(int frames) {
        bool moved = false;
        for (int i = 0; i < frames; ++i) {
            Tick();
            moved = moved || Motion::Reported();
        }
        return moved;
    }
};

// The window draws at half rate whenever a frame reports no motion, so a looping tween or an idle walker
// left on a waiting screen would keep the phone busy; a run that reported none would stutter.
TEST_F(RestingScreenTest, WaitingScreensRestAndTheRunMoves) {
    Platform::PlayerPrefs::OpenInMemory();
    Platform::PlayerPrefs::SetInt("npa", 0);  // no consent panel
    Play();
    TickSeconds(3.0f);
    EXPECT_FALSE(Motion::Reported()) << "the start screen";

    Click("StartButton");
    EXPECT_TRUE(MovesWithin(30)) << "the screens change";
    TickSeconds(3.0f);
    ASSERT_TRUE(Get<Hypercasual::Template::UI::UIScreenGameplay>().gameObject().activeInHierarchy());
    EXPECT_FALSE(Motion::Reported()) << "planning, with nothing placed";

    // No piece: every walker walks into the water.
    Click("RunButton");
    for (int second = 0; second < 5; ++second) {
        TickSeconds(1.0f);
        EXPECT_TRUE(Motion::Reported()) << "second " << second << " of the run";
    }
    TickSeconds(60.0f);
    ASSERT_TRUE(Get<Hypercasual::Template::UI::UIScreenFail>().gameObject().activeInHierarchy());
    EXPECT_FALSE(Motion::Reported()) << "the fail screen, once the drowned have sunk";
}

}  // namespace
