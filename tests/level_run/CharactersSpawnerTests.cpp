/*
 * Checks how a level's walkers are divided among its spawners and when they are released. The
 * arithmetic is tested on its own through GameLevel::ShareOf; the other tests play small stages,
 * call StartRun and advance simulated time while counting walkers in the scene. No walker appears
 * until StartRun has been called and an interval has passed.
 */
#include <gtest/gtest.h>

#include "interactables/GameSettings.h"
#include "level_run/CharactersSpawner.h"
#include "level_run/LevelRunFixture.h"
#include "level_run/LevelStatusController.h"
#include "platform/render/MeshRenderer.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template::GameplaySystem;

// Each spawner gets the whole quotient, and the first ones get one more until the remainder is
// used up. 11 over 4 is 2 with 3 left, giving 3, 3, 3, 2. With fewer walkers than spawners the
// last shares are 0.
TEST(GameLevelShares, AddUpToTheWalkerCountWithTheRemainderOnTheFirstSpawners) {
    struct Case {
        int walkers, spawners;
        std::vector<int> shares;
    } cases[] = {{10, 1, {10}}, {10, 3, {4, 3, 3}}, {2, 3, {1, 1, 0}}, {11, 4, {3, 3, 3, 2}}, {0, 2, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.walkers) + " over " + std::to_string(c.spawners));
        std::vector<int> shares;
        for (int i = 0; i < c.spawners; ++i) shares.push_back(GameLevel::ShareOf(c.walkers, c.spawners, i));
        EXPECT_EQ(shares, c.shares);
    }
}

class CharactersSpawnerTest : public LevelRunFixture {};

TEST_F(CharactersSpawnerTest, ThreeSpawnersReleaseExactlyTheLevelsWalkersAndTheLastCountEndsIt) {
    PlayLevel("fixtures/Spawners");
    EXPECT_FALSE(Level().IsRunStarted());
    Level().StartRun();
    EXPECT_TRUE(Level().IsRunStarted());
    int most = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Keeps the peak, so a surplus walker would be noticed even if it had gone by the end.
            most = std::max(most, static_cast<int>(Walkers().size()));
            return Level().StatusController()->LeftNum() == 0;
        },
        20.0f));
    EXPECT_EQ(most, 10);
    EXPECT_EQ(Level().StatusController()->ReachedNum(), 10);
    EXPECT_EQ(Level().GetLevel()->LevelState(), LevelState::End);
    EXPECT_EQ(Level().GetLevel()->CollectedMoney(), 3);
    // A reference to a destroyed object tests false, which is how a spent spawner shows here.
    for (const auto& spawner : Level().Spawners()) EXPECT_FALSE(spawner) << "a spawner outlived its share";
}

TEST_F(CharactersSpawnerTest, WalkersComeOutOneIntervalApartTheFirstOneIntervalAfterTheRun) {
    PlayLevel("fixtures/Spawners");
    const float interval = GameSettings::Required().CharactersSpawnInterval();
    Level().StartRun();
    const float start = Now();
    // Walkers stay in the scene here (they dance at the finish), so the count of walkers is the count
    // spawned.
    auto spawnedAt = [&](std::size_t n) {
        // The result is ignored on purpose: on a timeout the elapsed time is about 5 seconds or
        // more, and the checks on the interval then fail.
        RunUntil([&] { return Walkers().size() >= n; }, 5.0f);
        return Now() - start;
    };
    // The three spawners release together, the first walkers one interval after the run, then one interval
    // apart; with a 1/60 s frame the timer passes the interval on the frame that reaches it.
    const float first = spawnedAt(1);
    EXPECT_EQ(Walkers().size(), 3u);
    EXPECT_NEAR(first, interval, 1.5f / 60.0f);
    // Four is the first count the opening batch of three cannot reach, so this waits for the
    // second batch, which brings the total to 6.
    const float second = spawnedAt(4);
    EXPECT_EQ(Walkers().size(), 6u);
    EXPECT_NEAR(second - first, interval, 1.5f / 60.0f);
}

TEST_F(CharactersSpawnerTest, ASpawnerHidesItsMarkerWhenTheRunStarts) {
    PlayLevel("fixtures/Walk");
    CharactersSpawner& spawner = *Level().Spawners().front();
    // Fetched before the run, while the marker is still shown.
    auto* marker = spawner.gameObject().GetComponentInChildren<Platform::MeshRenderer>();
    ASSERT_NE(marker, nullptr);
    Level().StartRun();
    EXPECT_FALSE(marker->gameObject().activeInHierarchy());
    EXPECT_EQ(spawner.CharactersNum(), 1);
}

}  // namespace
}  // namespace Walkers::Test
