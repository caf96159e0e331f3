/*
 * Checks the solver's plans: how they turn into script moves, what is read from a level, and that
 * playing them agrees with playing their scripts. A plan is a list of placements holding a kind,
 * two grid coordinates and an angle; PlanMoves writes it as text and PlanPlayer plays it. The
 * level tests build a folder holding only Level 1 and open players on it. PlayLevel, fed the text
 * from PlanMoves, gives the reference that PlanPlayer's results are held against.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "LevelPlay.h"
#include "Solver.h"
#include "interactables/InteractableType.h"

namespace Walkers::Test {
namespace {

namespace fs = std::filesystem;
using Hypercasual::Template::GameplaySystem::InteractableType;

constexpr int kJumper = static_cast<int>(InteractableType::Jumper);
constexpr int kRedirector = static_cast<int>(InteractableType::Redirector);

// Grid coordinates count quarter units: 21 is written as 5.25 and -2 as -0.5. The angle is written
// for a Redirector, even when it is 0, and left out for a Jumper.
TEST(SolverTest, APlanIsWrittenAsTheMovesOfASolution) {
    const struct {
        Plan plan;
        const char* moves;
    } cases[] = {
        {{}, "wait 1\nrun\n"},
        {{{kJumper, 0, 21, 0}}, "place Jumper 0 5.25\nwait 1\nrun\n"},
        {{{kJumper, -2, 3, 0}}, "place Jumper -0.5 0.75\nwait 1\nrun\n"},
        {{{kRedirector, 1, 20, 90}}, "place Redirector 0.25 5 90\nwait 1\nrun\n"},
        {{{kJumper, 0, 4, 0}, {kRedirector, 0, 20, 0}},
         "place Jumper 0 1\nplace Redirector 0 5 0\nwait 1\nrun\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves);
        EXPECT_EQ(PlanMoves(c.plan), c.moves);
    }
}

class SolverLevelTest : public ::testing::Test {
protected:
    void SetUp() override { MakeSingleLevelAssets(WALKERS_ASSETS_DIR, "Level 1", "levels/Level1.json", _scratch.path()); }
    ScratchDir _scratch{"walkers-solver-test"};
};

TEST_F(SolverLevelTest, TheLevelIsReadForItsPaletteBudgetAndSpots) {
    PlanPlayer player(_scratch.path(), 1, 1);
    const SolveLevelInfo& info = player.Info();
    EXPECT_EQ(info.energy, 1);
    EXPECT_EQ(info.walkers, 10);
    ASSERT_EQ(info.kinds, std::vector<int>{kJumper});
    EXPECT_EQ(info.costs, std::vector<int>{1});
    // An ASSERT, because the loop below indexes spots[0].
    ASSERT_EQ(info.spots.size(), 1u);
    bool reference = false, water = false;
    for (const Spot& s : info.spots[0]) {
        reference |= s.gx == 0 && s.gz == 21;  // 0, 5.25: beside the reference solution's 0, 5.2
        water |= s.gx == 0 && s.gz == 28;      // 0, 7: the middle of the gap
    }
    EXPECT_TRUE(reference);
    EXPECT_FALSE(water);
}

// Every play starts from the level as loaded, whichever job plays it and whatever it played before, and
// gives what a play of the plan's script from scratch gives (how --check-levels replays a solution).
TEST_F(SolverLevelTest, APlanGivesTheSameResultOnAnyJobAsAPlayOfItsScript) {
    // The first plan comes again at the end, after others have been played, so state left over
    // from an earlier play would show. Five plans on three jobs also make at least one job play
    // more than once.
    const std::vector<Plan> plans = {
        {{kJumper, 0, 21, 0}}, {}, {{kJumper, 0, 12, 0}}, {{kJumper, 1, 20, 0}}, {{kJumper, 0, 21, 0}}};
    // The scopes below destroy the first player before the second one opens the same folder.
    std::vector<PlanResult> one, three;
    {
        PlanPlayer player(_scratch.path(), 1, 1);
        one = player.PlayAll(plans, -1);
    }
    {
        PlanPlayer player(_scratch.path(), 1, 3);
        three = player.PlayAll(plans, -1);
    }
    ASSERT_EQ(one.size(), plans.size());
    ASSERT_EQ(three.size(), plans.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        SCOPED_TRACE(PlanMoves(plans[i]));
        const PlayOutcome fresh = PlayLevel(_scratch.path(), PlanMoves(plans[i]), "plan");
        // starsLow and starsHigh bound the stars a play can still end with; a play run to its end
        // must have closed them to one value, the script's own result.
        for (const PlanResult* r : {&one[i], &three[i]}) {
            EXPECT_FALSE(r->refused);
            EXPECT_EQ(r->starsLow, fresh.stars);
            EXPECT_EQ(r->starsHigh, fresh.stars);
            EXPECT_EQ(r->reached, fresh.reached);
            EXPECT_EQ(r->dead, fresh.dead);
            EXPECT_EQ(r->frames, fresh.frames);
            EXPECT_EQ(r->placed.size(), plans[i].size());
        }
    }
    // Anchors the comparison: the solvers agreeing with the script would mean little if the
    // winning and the empty plan scored alike.
    EXPECT_EQ(one[0].starsLow, 3);
    EXPECT_EQ(one[1].starsLow, 0);
}

// A play stops once its stars are settled, or once they can no longer reach the stars asked for; a plan
// whose move the game refuses stops at once.
TEST_F(SolverLevelTest, APlayStopsOnceWhatMattersIsKnown) {
    const Plan wins = {{kJumper, 0, 21, 0}};
    const Plan loses = {};
    // The level's palette holds only the Jumper, so the game refuses to place a Thrower.
    const Plan refused = {{static_cast<int>(InteractableType::Thrower), 0, 20, 0}};
    PlanPlayer player(_scratch.path(), 1, 2);
    // The target of -1 lets plays run their full length, which gives the frame counts that the
    // plays with a target of 3 must stay below.
    const std::vector<PlanResult> full = player.PlayAll({wins, loses}, -1);
    const std::vector<PlanResult> early = player.PlayAll({wins, loses, refused}, 3);
    EXPECT_EQ(early[0].starsLow, 3);
    EXPECT_EQ(early[0].starsHigh, 3);
    EXPECT_LT(early[0].frames, full[0].frames);
    EXPECT_LT(early[1].starsHigh, 3);
    EXPECT_LT(early[1].frames, full[1].frames);
    EXPECT_TRUE(early[2].refused);
    // The refused plan has no full play to compare with, so a fixed bound stands in for one.
    EXPECT_LT(early[2].frames, 200);
}

}  // namespace
}  // namespace Walkers::Test
