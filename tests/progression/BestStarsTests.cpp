/*
 * Checks the list of best stars per level, from its stored text to what a replay pays. The first
 * tests drive BestStars alone over an in-memory PlayerPrefs: load a text, perhaps fill in won
 * levels, read the list. The others start a whole game on four small levels and win or replay them
 * through Gameplay. They then compare the money, the player's place, the best list and the saved
 * texts, which have to stay in step. Stored values must be written before StartGame, since the
 * game reads them as it starts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/services/PlayerPrefs.h"
#include "progression/BestStars.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "support/GameFixture.h"

using namespace Hypercasual::Template::GameplaySystem;
using Platform::PlayerPrefs;
using Walkers::Test::GameFixture;

namespace {

// The helpers that go through Session() need a started game, and UseFourLevels must come before
// StartGame so that the settings are there to be read.
class BestStarsTest : public GameFixture {
protected:
    /// Four authored levels, repeatable from index 1, levels start at once.
    void UseFourLevels() {
        // Files and objects count from 1 while the game's level indices count from 0, so index 2
        // plays "L3".
        for (int i = 1; i <= 4; ++i)
            WriteAsset("levels/L" + std::to_string(i) + ".json",
                       R"({"name": "L)" + std::to_string(i) + R"(", "components": [{"type": "Level"}]})");
        WriteAsset("HC_Settings/GameplaySettings.json", R"({
            "gameplayInitialLoading": 0, "levelInitialLoading": 0, "levelsRepeatableIndex": 1,
            "levels": {"a": "levels/L1.json", "b": "levels/L2.json", "c": "levels/L3.json", "d": "levels/L4.json"}})");
    }
    Gameplay& Session() { return *Gameplay::Instance(); }
    std::string Playing() { return Session().CurrentLevel()->gameObject().name(); }
    // The stars go in before the level completes, because completing turns the collected amount
    // into both money and the level's best.
    void Win(int stars) {
        Session().CurrentLevel()->SetCollectedMoney(stars);
        Session().CurrentLevel()->CompleteLevel();
    }
    /// Completes the level being played with `stars`, then loads what comes next, as the next button does.
    void WinAndGoOn(int stars) {
        Win(stars);
        Session().LoadSelectedLevel();
        // The tick lets the load take effect, so that the current level is the new one when this
        // returns.
        Tick();
    }
    std::vector<int> Best() { return Session().Progression().BestStars().Stars(); }
};

// What a stored list loads as, and whether it is kept aside for recovery.
TEST_F(BestStarsTest, AStoredListLoadsOrIsKeptAside) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::vector<int> loaded;
        bool keptAside;
    };
    // One entry that isn't a whole number drops the whole list. Numbers outside 0 to 3 are clamped
    // and the list is still used, but the text is kept aside as well, because the loaded list no
    // longer matches it.
    const Case cases[] = {
        {"none stored", std::nullopt, {}, false},
        {"a list", "[3,2,1,0]", {3, 2, 1, 0}, false},
        {"not JSON", "[3,2", {}, true},
        {"not a list", R"({"a":3})", {}, true},
        {"a text among the stars", R"([3,"2"])", {}, true},
        {"a fraction", "[2.5]", {}, true},
        {"figures out of range are brought into range", "[5,-1,2]", {3, 0, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case, so a text kept aside by an earlier case can't be mistaken
        // for this one's.
        PlayerPrefs::OpenInMemory();
        if (c.stored) PlayerPrefs::SetString(BestStars::kKey, *c.stored);
        BestStars best;
        best.Load();
        EXPECT_EQ(best.Stars(), c.loaded);
        EXPECT_EQ(PlayerPrefs::HasKey(BestStars::UnreadableKey(1)), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(PlayerPrefs::GetString(BestStars::UnreadableKey(1)), *c.stored);
        }
        // The stored text itself stays until a save replaces it.
        if (c.stored) {
            EXPECT_EQ(PlayerPrefs::GetString(BestStars::kKey), *c.stored);
        }
    }
    PlayerPrefs::OpenInMemory();
    // A value of the wrong type under the key counts as unreadable too, and is kept aside as the
    // text "3".
    PlayerPrefs::SetInt(BestStars::kKey, 3);
    BestStars best;
    best.Load();
    EXPECT_TRUE(best.Stars().empty());
    EXPECT_EQ(PlayerPrefs::GetString(BestStars::UnreadableKey(1)), "3");
}

// Levels won before best stars were kept get the least they can have earned: a replay then pays at most
// what they could not have had.
TEST_F(BestStarsTest, WonLevelsWithNoneKeptGetTheLeastTheMoneyAllows) {
    struct Case {
        const char* name;
        std::vector<int> known;
        int won;
        long long money;
        std::vector<int> filled;
    };
    // A level's least is the money left once each other won level is given its most, and never
    // below 1. With three won and 8 stars that is 8 - 3 - 3 = 2 for each; with twelve won and 30
    // it would be negative, so 1. Levels already known are left as they are, even when the money
    // would allow more.
    const Case cases[] = {
        {"an old save: twelve won, thirty stars", {}, 12, 30, std::vector<int>(12, 1)},
        {"money only three stars a level makes", {}, 3, 9, {3, 3, 3}},
        {"one short of that", {}, 3, 8, {2, 2, 2}},
        {"money spent", {}, 2, 0, {1, 1}},
        {"after the known ones", {3}, 3, 8, {3, 2, 2}},
        {"all known", {2, 2, 2}, 2, 9, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::OpenInMemory();
        std::string stored = "[";
        for (std::size_t i = 0; i < c.known.size(); ++i) stored += (i ? "," : "") + std::to_string(c.known[i]);
        PlayerPrefs::SetString(BestStars::kKey, stored + "]");
        BestStars best;
        best.Load();
        // Filling goes on from the end of the loaded list, so loading has to come first.
        best.FillWon(c.won, c.money);
        EXPECT_EQ(best.Stars(), c.filled);
    }
}

// Two levels won with 4 stars give 4 - 3 = 1 as the least for each. The level the player is on,
// index 2, is open, and the one after it isn't.
TEST_F(BestStarsTest, AnOldSaveShowsItsWonLevelsAndSavesThemBesideTheRecord) {
    UseFourLevels();
    PlayerPrefs::SetString("savegame", R"({"_level":2,"_levelListedIndex":2,"_money":4})");
    StartGame();
    EXPECT_EQ(Best(), (std::vector<int>{1, 1}));
    EXPECT_TRUE(Session().IsLevelOpen(0));
    EXPECT_TRUE(Session().IsLevelOpen(2));
    EXPECT_FALSE(Session().IsLevelOpen(3));
    // Shutting down writes the save, so the stored texts are compared only after it. The stars go
    // under their own key, and the save record gets no field for them.
    _engine->Shutdown();
    EXPECT_EQ(PlayerPrefs::GetString(BestStars::kKey), "[1,1]");
    EXPECT_EQ(PlayerPrefs::GetString("savegame"),
              R"({"_level":2,"_levelListedIndex":2,"_money":4,"_skipAds":0,"_ratedGame":false})");
}

// A replay never moves the player's place, pays only what it adds to the level's best, and afterwards the
// next level is the one the player was on.
TEST_F(BestStarsTest, BestStarsAreRaisedByABetterReplayOnly) {
    UseFourLevels();
    StartGame();
    Tick();
    WinAndGoOn(2);
    WinAndGoOn(3);
    ASSERT_EQ(Playing(), "L3");
    EXPECT_EQ(Best(), (std::vector<int>{2, 3}));
    EXPECT_EQ(Session().Progression().Money(), 5);

    struct Replay {
        const char* name;
        int level;
        int stars;
        int paid;
        std::vector<int> best;
    };
    // The rows build on each other, since each starts from the best the last one left. In "better"
    // the first level goes from 2 stars to 3, so only 1 is paid and the money goes from 5 to 6.
    const Replay replays[] = {
        {"worse", 0, 1, 0, {2, 3}},
        {"the same", 0, 2, 0, {2, 3}},
        {"better", 0, 3, 1, {3, 3}},
        {"already three", 1, 3, 0, {3, 3}},
    };
    for (const Replay& r : replays) {
        SCOPED_TRACE(r.name);
        const int before = Session().Progression().Money();
        ASSERT_TRUE(Session().PlayLevel(r.level));
        Tick();
        EXPECT_EQ(Playing(), "L" + std::to_string(r.level + 1));
        EXPECT_EQ(Session().ReplayedLevelIndex(), r.level);
        // The displayed number counts from 1, and it shows the replayed level and not the player's
        // own.
        EXPECT_EQ(Session().DisplayingLevelIndex(), r.level + 1);
        Session().CurrentLevel()->SetCollectedMoney(r.stars);
        // The total shown before the win already counts only what the replay will add, so it must
        // equal the money after it.
        EXPECT_EQ(Session().CurrentLevel()->DisplayTotalMoney(), before + r.paid);
        Win(r.stars);
        EXPECT_EQ(Session().Progression().Money(), before + r.paid);
        EXPECT_EQ(Best(), r.best);
        EXPECT_EQ(Session().Progression().Level(), 2);
        EXPECT_EQ(Session().Progression().LevelListedIndex(), 2);
        EXPECT_EQ(PlayerPrefs::GetString("savegame"),
                  R"({"_level":2,"_levelListedIndex":2,"_money":)" + std::to_string(before + r.paid) +
                      R"(,"_skipAds":0,"_ratedGame":false})");
        Session().LoadSelectedLevel();
        Tick();
        EXPECT_EQ(Playing(), "L3") << "back to where the player was";
        EXPECT_FALSE(Session().ReplayedLevelIndex());
    }
    EXPECT_EQ(PlayerPrefs::GetString(BestStars::kKey), "[3,3]");
}

// After one win only indices 0 and 1 are open. Index 4 is past the last level, which is 3. A
// refused call must leave the current level playing.
TEST_F(BestStarsTest, AReplayRestartsAsAReplayAndALockedLevelIsRefused) {
    UseFourLevels();
    StartGame();
    Tick();
    WinAndGoOn(1);
    EXPECT_FALSE(Session().PlayLevel(2)) << "not reached yet";
    EXPECT_FALSE(Session().PlayLevel(4)) << "not a level";
    EXPECT_EQ(Playing(), "L2");
    ASSERT_TRUE(Session().PlayLevel(0));
    Tick();
    Session().RestartLevel();
    Tick();
    EXPECT_EQ(Playing(), "L1");
    EXPECT_EQ(Session().ReplayedLevelIndex(), 0);
    // Failing a replay must not move the player's place either.
    Session().CurrentLevel()->FailLevel();
    EXPECT_EQ(Session().Progression().Level(), 1);
    // The level the player is on, picked from the map, is played as usual and advances.
    ASSERT_TRUE(Session().PlayLevel(1));
    Tick();
    EXPECT_FALSE(Session().ReplayedLevelIndex());
    Win(2);
    EXPECT_EQ(Session().Progression().Level(), 2);
    EXPECT_EQ(Best(), (std::vector<int>{1, 2}));
    // The two wins pay 1 + 2 = 3; the failed replay adds nothing.
    EXPECT_EQ(Session().Progression().Money(), 3);
}

// Past the last authored level the levels repeat: each repeat pays in full and raises its level's best.
TEST_F(BestStarsTest, RepeatedLevelsPayInFullAndRaiseTheirBest) {
    UseFourLevels();
    // Progress 4 is past the last index, 3, so the listed index, 2, decides which level is played.
    PlayerPrefs::SetString("savegame", R"({"_level":4,"_levelListedIndex":2,"_money":4})");
    PlayerPrefs::SetString(BestStars::kKey, "[1,1,1,1]");
    StartGame();
    Tick();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Session().IsLevelOpen(i));
    ASSERT_EQ(Playing(), "L3");
    Win(3);
    EXPECT_EQ(Session().Progression().Level(), 5);
    // The full 3 is paid on top of 4, although the level's best only rises from 1 to 3.
    EXPECT_EQ(Session().Progression().Money(), 7);
    EXPECT_EQ(Best(), (std::vector<int>{1, 1, 3, 1}));
    const int next = Session().SelectedLevelIndex();
    // Repeats are drawn from index 1 on, as the settings say, so the first level doesn't come
    // back.
    EXPECT_GE(next, 1);
    // Any other level is a replay; the drawn one is played as the progression's.
    const int other = next == 3 ? 2 : 3;
    ASSERT_TRUE(Session().PlayLevel(other));
    Tick();
    Win(3);
    EXPECT_EQ(Session().Progression().Level(), 5);
    EXPECT_EQ(Session().SelectedLevelIndex(), next);
}

}  // namespace
