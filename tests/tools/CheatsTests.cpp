/*
 * Checks the keyboard cheats against the authored levels: completing, failing and jumping ahead.
 * What counts is the frame in which Shift goes down: W and S work with Shift already held, while E
 * works only when both go down together. HoldShift spends a frame of its own for that reason.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/services/PlayerPrefs.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "support/GameFixture.h"

using namespace Hypercasual::Template::GameplaySystem;
using Platform::KeyCode;
using Walkers::Test::GameFixture;

namespace {

class CheatsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartGame();
        Tick();
    }
    Gameplay& Session() { return *Gameplay::Instance(); }
    LevelState State() { return Session().CurrentLevel()->LevelState(); }
    // Shift is never let go, so it stays held for the rest of the test.
    void HoldShift() {
        _input.Down(KeyCode::LeftShift);
        Tick();
    }
};

TEST_F(CheatsTest, ShiftHeldThenWCompletesEvenWhilePlanning) {
    ASSERT_EQ(State(), LevelState::PreStarted);
    HoldShift();
    Press({KeyCode::W});
    EXPECT_EQ(State(), LevelState::End);
    EXPECT_EQ(Session().ProgressionLevelIndex(), 1);
}

TEST_F(CheatsTest, ShiftHeldThenSFails) {
    HoldShift();
    Press({KeyCode::S});
    EXPECT_EQ(State(), LevelState::End);
    EXPECT_EQ(Session().ProgressionLevelIndex(), 0);
}

// The completion is handled first and ends the level, so the failure finds nothing left to end and
// the progress of one level stands.
TEST_F(CheatsTest, WAndSInOneFrameCompleteAndTheFailureIsIgnored) {
    HoldShift();
    Press({KeyCode::W, KeyCode::S});
    EXPECT_EQ(Session().ProgressionLevelIndex(), 1);
    EXPECT_EQ(Session().LevelPerSession(), 1);
}

TEST_F(CheatsTest, WWithoutShiftDoesNothing) {
    Press({KeyCode::W});
    EXPECT_EQ(State(), LevelState::PreStarted);
}

TEST_F(CheatsTest, ShiftAndEGoingDownTogetherJumpFiveLevelsAndSave) {
    Press({KeyCode::LeftShift, KeyCode::E});
    EXPECT_EQ(Session().Progression().Level(), 5);
    EXPECT_EQ(Session().SelectedLevelIndex(), 0);
    EXPECT_EQ(Session().ListedLevelIndex(), 0);
    EXPECT_EQ(Platform::PlayerPrefs::GetString("savegame"),
              R"({"_level":5,"_levelListedIndex":0,"_money":0,"_skipAds":0,"_ratedGame":false})");
}

TEST_F(CheatsTest, JumpingAheadStopsAtTheLargestLevel) {
    // Two below the limit, so adding five would overflow an int; the jump has to stop at the
    // maximum instead.
    Session().Progression().SetLevel(std::numeric_limits<int>::max() - 2);
    Press({KeyCode::LeftShift, KeyCode::E});
    EXPECT_EQ(Session().Progression().Level(), std::numeric_limits<int>::max());
}

TEST_F(CheatsTest, ShiftHeldThenEDoesNothing) {
    HoldShift();
    Press({KeyCode::E});
    EXPECT_EQ(Session().Progression().Level(), 0);
    // The missing key shows that nothing was saved either, as a jump writes the savegame at once.
    EXPECT_FALSE(Platform::PlayerPrefs::HasKey("savegame"));
}

}  // namespace
