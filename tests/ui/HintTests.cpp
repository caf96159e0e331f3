/*
 * Plays level 7 and checks when hints are offered, what they cost, and how their ghosts behave
 * while pieces are placed. Each test seeds the saved money, run count and hints taken through
 * PlayLevel7, which then starts the level and stops in planning. From there the tests click
 * buttons, end runs or drive the placer, and read the outcome from LevelHints, the buttons and
 * PlayerPrefs. The counts live in PlayerPrefs under the level's name, which is how they last
 * through a restart.
 */
#include <gtest/gtest.h>

#include "StateDump.h"
#include "interactables/InteractablePlacer.h"
#include "level_run/GameLevel.h"
#include "level_run/LevelHints.h"
#include "platform/scene/GameObject.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "ui/LevelUiFixture.h"

using namespace Hypercasual::Template;
using GameplaySystem::GameLevel;
using GameplaySystem::Gameplay;
using GameplaySystem::InteractableType;
using GameplaySystem::LevelHints;
using Platform::PlayerPrefs;

namespace {

// The helpers fetch their objects anew on each call, so no test holds a LevelHints reference
// across a restart.
class HintTest : public Walkers::Test::LevelUiFixture {
protected:
    // Level 7's solution: a redirector turned to +x at (-3, 4.5), then a jumper at (-0.3, 4.5).
    void PlayLevel7(int money, int runs, int used = 0) {
        // The level index counts from zero, so 6 opens Level7. All preferences are written before
        // Play(), so the level starts with them in place.
        PlayerPrefs::SetString("savegame",
                               fmt::format(R"({{"_level":6,"_levelListedIndex":6,"_money":{}}})", money));
        PlayerPrefs::SetInt("npa", 1);
        // A zero writes no key, which leaves the state of a player who has never tried the level.
        if (runs) PlayerPrefs::SetInt("hintRuns.Level7", runs);
        if (used) PlayerPrefs::SetInt("hintsUsed.Level7", used);
        Play();
        Click("StartButton");
        TickSeconds(1.0f);
    }
    LevelHints& Hints() { return *GameLevel::Instance()->gameObject().GetComponent<LevelHints>(); }
    int Money() { return Gameplay::Instance()->Progression().Money(); }
    bool ButtonShown() { return Find("HintButton").activeInHierarchy(); }
    // Ends on the win without pressing Next, so the caller reads the preferences just after
    // completion. The stars must be set before CompleteLevel, which ends the run with them.
    void CompleteARun(int stars) {
        GameLevel::Instance()->StartRun();
        Tick();
        Gameplay::Instance()->CurrentLevel()->SetCollectedMoney(stars);
        Gameplay::Instance()->CurrentLevel()->CompleteLevel();
    }
    // Goes through a whole failed try and comes back to planning, so calls can be repeated. The
    // waits let the fail screen and then the restarted level settle before the next step.
    void FailARun() {
        GameLevel::Instance()->StartRun();
        Tick();
        Gameplay::Instance()->CurrentLevel()->FailLevel();
        TickSeconds(1.0f);
        Click("RestartButton");
        TickSeconds(1.0f);
    }
};

TEST_F(HintTest, TheButtonComesAfterThreeRunsGoneWrongAndTheCountOutlivesTheLevel) {
    PlayLevel7(9, 0);
    EXPECT_EQ(Hints().Key(), "Level7");
    EXPECT_EQ(Walkers::DumpState()["hints"]["offered"], false);
    EXPECT_FALSE(Hints().IsOffered());
    EXPECT_FALSE(ButtonShown());
    // Failing in planning (a cheat key) is no run.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        // Checked before each failure: on the third pass two runs have failed and the button must
        // still be hidden.
        EXPECT_FALSE(ButtonShown());
        FailARun();
        EXPECT_EQ(Hints().Runs(), run);
        EXPECT_EQ(PlayerPrefs::GetInt("hintRuns.Level7"), run);
    }
    EXPECT_TRUE(Hints().IsOffered());
    EXPECT_TRUE(ButtonShown());
    // The first hint is free: no price on the badge.
    EXPECT_EQ(Hints().Price(), 0);
    EXPECT_FALSE(Find("PriceBadge").activeInHierarchy());
    // The run hides it; planning again shows it.
    GameLevel::Instance()->StartRun();
    Tick(2);
    EXPECT_FALSE(ButtonShown());
}

TEST_F(HintTest, ARunGivenUpCountsARestartInPlanningDoesNot) {
    PlayLevel7(9, 0);
    GameLevel::Instance()->StartRun();
    Tick();
    // Giving up takes the run's own restart button, with no win or fail reported, and still adds
    // one to the count.
    Click("RestartRunButton");
    TickSeconds(1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("hintRuns.Level7"), 1);
    // Back in planning: a restart from the pause panel there tried nothing.
    Click("PauseButton");
    Tick();
    Click("PauseRestartButton");
    TickSeconds(1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("hintRuns.Level7"), 1);
    EXPECT_EQ(Hints().Runs(), 1);
}

// One run is already saved, so a win with two stars must bring the count to 2.
TEST_F(HintTest, ARunWonWithFewerThanThreeStarsCounts) {
    PlayLevel7(9, 1);
    CompleteARun(2);
    EXPECT_EQ(PlayerPrefs::GetInt("hintRuns.Level7"), 2);
}

// Only the run count goes back to zero. The hint already taken stays recorded, so it need not be
// bought twice.
TEST_F(HintTest, AThreeStarWinStartsTheCountAgainAndKeepsTheHintsTaken) {
    PlayLevel7(9, 2, 1);
    CompleteARun(3);
    EXPECT_EQ(PlayerPrefs::GetInt("hintRuns.Level7"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("hintsUsed.Level7"), 1);
}

TEST_F(HintTest, HintsRevealTheSolutionInOrderFirstFreeThenForStarsAndNeverMore) {
    // Five stars and three failed runs: the first hint leaves 5, the second costs 2 and leaves 3.
    PlayLevel7(5, 3);
    ASSERT_EQ(Hints().Pieces().size(), 2u);
    ASSERT_TRUE(ButtonShown());
    Click("HintButton");
    EXPECT_EQ(Hints().Used(), 1);
    EXPECT_EQ(Money(), 5);
    ASSERT_EQ(Hints().Ghosts().size(), 1u);
    const Platform::GameObject* first = Hints().Ghosts()[0].Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_NEAR(first->transform().position().x, -3.0f, 1e-4f);
    EXPECT_NEAR(first->transform().position().z, 4.5f, 1e-4f);
    // A turn of 90 degrees about y is the redirector facing +x, as the solution has it.
    EXPECT_NEAR(first->transform().eulerAngles().y, 90.0f, 0.01f);
    {
        const Platform::Json hints = Walkers::DumpState()["hints"];
        EXPECT_EQ(hints["level"], "Level7");
        EXPECT_EQ(hints["runs"], 3);
        EXPECT_EQ(hints["used"], 1);
        EXPECT_EQ(hints["pieces"], 2);
        // Still offered, since one of the two pieces is not yet revealed; 5 stars cover the price
        // of 2.
        EXPECT_EQ(hints["offered"], true);
        EXPECT_EQ(hints["price"], 2);
        EXPECT_EQ(hints["affordable"], true);
        ASSERT_EQ(hints["ghosts"].size(), 1u);
        EXPECT_EQ(hints["ghosts"][0]["kind"], "Redirector");
        EXPECT_EQ(hints["ghosts"][0]["shown"], true);
    }
    // The next one costs the settings' price, shown on the badge.
    EXPECT_EQ(Hints().Price(), 2);
    // A frame passes so that the badge can take up the new price before it is read.
    Tick();
    ASSERT_TRUE(Find("PriceBadge").activeInHierarchy());
    EXPECT_EQ(Find("Price").GetComponent<Platform::Text>()->text(), "2");
    Click("HintButton");
    EXPECT_EQ(Hints().Used(), 2);
    EXPECT_EQ(Money(), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("hintsUsed.Level7"), 2);
    // The whole reference is shown: no more hints, nothing more spent.
    EXPECT_FALSE(Hints().IsOffered());
    // Called directly, not through the button, to show that LevelHints itself refuses once both
    // pieces are out.
    EXPECT_FALSE(Hints().TakeHint());
    Tick();
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(Hints().Used(), 2);
    EXPECT_EQ(Money(), 3);
    ASSERT_EQ(Hints().Ghosts().size(), 2u);
    EXPECT_NEAR(Hints().Ghosts()[1].Get()->transform().position().x, -0.3f, 1e-4f);
}

TEST_F(HintTest, AHintTheStarsCannotPayDimsTheButtonWithItsPriceAndSpendsNothing) {
    // One star against a price of 2. With one hint already used, the free one is gone.
    PlayLevel7(1, 3, 1);
    // The hint paid for on an earlier visit shows at once.
    ASSERT_EQ(Hints().Ghosts().size(), 1u);
    EXPECT_TRUE(Hints().Ghosts()[0].Get()->activeInHierarchy());
    ASSERT_TRUE(ButtonShown());
    EXPECT_FALSE(Hints().CanAfford());
    EXPECT_FALSE(Find("HintButton").GetComponent<Platform::Button>()->IsInteractable());
    EXPECT_EQ(Find("Price").GetComponent<Platform::Text>()->text(), "2");
    // The refusal must leave all three records alone: the hints used, the money and the saved
    // count.
    EXPECT_FALSE(Hints().TakeHint());
    EXPECT_EQ(Hints().Used(), 1);
    EXPECT_EQ(Money(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("hintsUsed.Level7"), 1);
}

TEST_F(HintTest, APieceOnTheGhostHidesItAndADropNearItTakesTheHintsSpot) {
    // No money and no failed runs: the ghost comes from the saved hint alone.
    PlayLevel7(0, 0, 1);
    auto& placer = *GameLevel::Instance()->Placer();
    // A jumper near the redirector's ghost is left where it is dropped.
    placer.StartPlacing(InteractableType::Jumper);
    // The answer depends on the kind being placed, so each query needs StartPlacing before it and
    // Cancel after it.
    EXPECT_FALSE(placer.HintPoseNear({-2.8f, 0.0f, 4.6f}).has_value());
    placer.Cancel();
    placer.StartPlacing(InteractableType::Redirector);
    // The drop is about 0.22 from the ghost at (-3, 4.5) and gets its exact spot; the one at x =
    // -2 below is 1.0 away and gets none.
    const auto pose = placer.HintPoseNear({-2.8f, 0.0f, 4.6f});
    ASSERT_TRUE(pose.has_value());
    EXPECT_NEAR(pose->position.x, -3.0f, 1e-4f);
    EXPECT_FALSE(placer.HintPoseNear({-2.0f, 0.0f, 4.5f}).has_value());
    placer.Cancel();
    // A redirector turned another way does not follow the hint; one placed as shown does.
    ASSERT_TRUE(placer.PlaceAt(InteractableType::Redirector, pose->position, 0.0f));
    Tick();
    EXPECT_TRUE(Hints().Ghosts()[0].Get()->activeSelf());
    // Frees the spot, so the second redirector can stand in the same place with only its turn
    // changed, from 0 to 90 degrees.
    placer.Undo();
    Tick();
    ASSERT_TRUE(placer.PlaceAt(InteractableType::Redirector, pose->position, 90.0f));
    Tick();
    EXPECT_FALSE(Hints().Ghosts()[0].Get()->activeSelf());
    placer.StartPlacing(InteractableType::Redirector);
    // A hint already followed no longer attracts drops, even at its exact position.
    EXPECT_FALSE(placer.HintPoseNear(pose->position).has_value());
    placer.Cancel();
}

}  // namespace

namespace {

TEST_F(HintTest, ALevelWithoutAReferenceSolutionOffersNoHint) {
    // Replaces the solution with one that places nothing, before the level loads. Five failed runs
    // would otherwise be enough for an offer.
    WriteAsset("levels/solutions/Level7.txt", "# needs 3\nrun\n");
    PlayLevel7(9, 5);
    EXPECT_EQ(Hints().Key(), "");
    EXPECT_FALSE(Hints().IsOffered());
    EXPECT_FALSE(Hints().TakeHint());
    EXPECT_FALSE(ButtonShown());
    EXPECT_TRUE(Walkers::DumpState()["hints"].is_null());
}

}  // namespace
