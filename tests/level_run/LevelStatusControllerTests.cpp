/*
 * Checks the tally that decides how a level ends, and the stars, money and complete screen that
 * follow from it. The star rule is tested as a plain function. The other tally tests play a real
 * level and feed walkers to a LevelStatusController of their own, built on that level with a
 * chosen total. The first report on a walker counts, and the count that leaves nobody ends the
 * level, so each case needs a freshly started one. EnergyController is tested on its own, without
 * a level.
 */
#include <gtest/gtest.h>

#include "interactables/EnergyController.h"
#include "level_run/LevelRunFixture.h"
#include "level_run/LevelStatusController.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Slider.h"
#include "progression/Level.h"
#include "ui/UILevelRoot.h"
#include "ui/UIScreenComplete.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template;
using namespace Hypercasual::Template::GameplaySystem;

TEST(LevelStatusControllerStars, FollowTheSinglePrecisionThresholds) {
    // The rows sit on both sides of each threshold: of 100 walkers, 32 give one star and 33 give
    // two, 65 give two and 66 give three. Thresholds of exactly one third and two thirds would
    // fail here, since 33 and 66 of 100 lie just below them.
    struct Case {
        int walkers, reached, stars;
    } cases[] = {
        {3, 1, 2},    {3, 2, 3},    {4, 1, 1},    {4, 2, 2},     {4, 3, 3},   {5, 1, 1},   {5, 3, 2},
        {5, 4, 3},    {10, 3, 1},   {10, 4, 2},   {10, 6, 2},    {10, 7, 3},  {25, 8, 1},  {25, 9, 2},
        {25, 16, 2},  {25, 17, 3},  {50, 16, 1},  {50, 17, 2},   {50, 32, 2}, {50, 33, 3}, {100, 32, 1},
        {100, 33, 2}, {100, 65, 2}, {100, 66, 3}, {100, 100, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reached) + " of " + std::to_string(c.walkers));
        EXPECT_EQ(LevelStatusController::StarsFor(c.reached, c.walkers), c.stars);
    }
}

// Each test begins with a level playing but its run not started. The tests hand its Level object
// to tallies of their own.
class LevelStatusControllerTest : public LevelRunFixture {
public:
    void SetUp() override {
        LevelRunFixture::SetUp();
        PlayLevel("fixtures/Walk");
    }
    // Walkers stand in by identity only.
    std::vector<Character*> MakeWalkers(int n) {
        std::vector<Character*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(Platform::GameObject::Create("w")->AddComponent<Character>());
        return out;
    }
    // Inside the fixture the bare name Level means the accessor inherited from LevelRunFixture, so
    // the type has to be written with its namespace.
    GameplaySystem::Level& TheLevel() { return *LevelRunFixture::Level().GetLevel(); }
};

TEST_F(LevelStatusControllerTest, EachWalkerCountsOnceAndTheLastCountEndsTheLevel) {
    // The money agrees with the star table: 8 of 25 give 1 and 33 of 50 give 3. With nobody at the
    // finish it is 0, and the level still goes to the End state.
    struct Case {
        int walkers, reached;
        LevelState end;
        int money;
    } cases[] = {{10, 0, LevelState::End, 0},
                 {10, 3, LevelState::End, 1},
                 {25, 8, LevelState::End, 1},
                 {50, 33, LevelState::End, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reached) + " of " + std::to_string(c.walkers));
        // A level that has ended cannot serve the next case, so the game is restarted by hand.
        // GoogleTest has already called SetUp before the body and calls TearDown after it, hence
        // this order.
        TearDown();
        SetUp();
        LevelStatusController tally(&TheLevel(), c.walkers);
        int updates = 0;
        Platform::Subscription s = tally.OnStatusUpdated.Subscribe([&] {
            ++updates;
            // Raised before the end: the level has not ended when the last count is announced.
            if (tally.LeftNum() == 0) {
                EXPECT_NE(TheLevel().LevelState(), LevelState::End);
            }
        });
        const auto walkers = MakeWalkers(c.walkers);
        for (int i = 0; i < c.walkers; ++i) {
            Character* w = walkers[static_cast<std::size_t>(i)];
            if (i < c.reached) {
                tally.AddReached(w);
                tally.AddDead(w);  // reached stays reached
            } else {
                tally.AddDead(w);
                tally.AddReached(w);  // dead stays dead
            }
            // A third report on a walker already counted. Like the second it must raise no update,
            // which the comparison of `updates` with the number of walkers shows after the loop.
            tally.AddDead(w);
            if (i + 1 < c.walkers) {
                EXPECT_NE(TheLevel().LevelState(), LevelState::End);
            }
        }
        EXPECT_EQ(updates, c.walkers);
        EXPECT_EQ(tally.ReachedNum(), c.reached);
        EXPECT_EQ(tally.DeadNum(), c.walkers - c.reached);
        EXPECT_EQ(tally.LeftNum(), 0);
        EXPECT_EQ(TheLevel().LevelState(), c.end);
        EXPECT_EQ(TheLevel().CollectedMoney(), c.money);
    }
}

TEST_F(LevelStatusControllerTest, TheCompleteScreenFillsToTheReachedFraction) {
    // `fraction` is reached divided by walkers, as in 8 / 25 = 0.32.
    struct Case {
        int walkers, reached;
        float fraction;
        int stars;
    } cases[] = {{10, 3, 0.3f, 1}, {25, 8, 0.32f, 1}, {4, 3, 0.75f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reached) + " of " + std::to_string(c.walkers));
        TearDown();
        SetUp();
        LevelStatusController tally(&TheLevel(), c.walkers);
        const auto walkers = MakeWalkers(c.walkers);
        for (int i = 0; i < c.walkers; ++i) {
            if (i < c.reached) tally.AddReached(walkers[static_cast<std::size_t>(i)]);
            else tally.AddDead(walkers[static_cast<std::size_t>(i)]);
        }
        UI::UIScreenComplete& screen = *UI::UILevelRoot::Of(&TheLevel())->CompleteScreen();
        // The delay and the fill time are read from the screen itself, so changing them does not
        // break the test. The extra half second, 30 frames, lets the bar come to rest.
        RunFor(screen.ProgressionDelay() + screen.ProgressFillTime() + 0.5f);
        auto* bar = screen.gameObject().GetComponentInChildren<Platform::Slider>();
        ASSERT_NE(bar, nullptr);
        // The bar shows the plain fraction and does not snap to a star mark: 8 of 25 stops at
        // 0.32.
        EXPECT_FLOAT_EQ(bar->value(), c.fraction);
        EXPECT_EQ(screen.StarsShown(), c.stars);
    }
}

TEST_F(LevelStatusControllerTest, LostWalkersCountAsDeadAtOnceAndEndTheLevelByTheUsualRule) {
    // Ten walkers: three reached, two drowned, three still pacing and two never released.
    LevelStatusController tally(&TheLevel(), 10);
    int updates = 0;
    Platform::Subscription s = tally.OnStatusUpdated.Subscribe([&] { ++updates; });
    // Only the eight released walkers exist as objects. The tally knows of the other two through
    // its total of 10 alone.
    const auto walkers = MakeWalkers(8);
    for (int i = 0; i < 3; ++i) tally.AddReached(walkers[static_cast<std::size_t>(i)]);
    tally.AddDead(walkers[3]);
    tally.AddDead(walkers[4]);
    // A counted walker among those still out is passed over.
    tally.AddLost({walkers[0], walkers[5], walkers[6], walkers[7]});
    // Three reached, two dead and one for the whole AddLost call make six: the lost are announced
    // together, not one by one.
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(tally.ReachedNum(), 3);
    // Two drowned, three lost and the two never released. AddLost takes everyone still uncounted,
    // not just the walkers it is given.
    EXPECT_EQ(tally.DeadNum(), 7);
    EXPECT_EQ(tally.LeftNum(), 0);
    EXPECT_EQ(tally.Stars(), 1);
    EXPECT_EQ(TheLevel().LevelState(), LevelState::End);
    EXPECT_EQ(TheLevel().CollectedMoney(), 1);
    // A lost walker that drowns or reaches the finish later, or a second stall, changes nothing.
    tally.AddDead(walkers[5]);
    tally.AddReached(walkers[6]);
    tally.AddLost({walkers[7]});
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(tally.ReachedNum(), 3);
    EXPECT_EQ(tally.DeadNum(), 7);
    EXPECT_EQ(tally.LeftNum(), 0);
    EXPECT_EQ(TheLevel().CollectedMoney(), 1);
}

TEST(EnergyControllerTest, SpendsAndAddsWithoutBoundsAndNotifiesEveryChange) {
    EnergyController energy(3);
    int notified = 0;
    Platform::Subscription s = energy.EnergyNumChanged.Subscribe([&] { ++notified; });
    EXPECT_EQ(notified, 0);  // construction does not notify
    // Affording includes spending the whole balance, so 3 of 3 is allowed.
    EXPECT_TRUE(energy.CanAfford(3));
    EXPECT_FALSE(energy.CanAfford(4));
    // Spend does not ask CanAfford: 3 - 5 leaves -2. A caller that must not go below zero has to
    // ask first.
    energy.Spend(5);
    EXPECT_EQ(energy.Energy(), -2);
    energy.Add(4);
    EXPECT_EQ(energy.Energy(), 2);
    EXPECT_EQ(notified, 2);
}

}  // namespace
}  // namespace Walkers::Test
