#include <gtest/gtest.h>

#include "GameTypes.h"
#include "core/Common.h"
#include "platform/data/TypeRegistry.h"
#include "platform/loop/Random.h"
#include "platform/services/PlayerPrefs.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "support/GameFixture.h"

using namespace Hypercasual::Template::GameplaySystem;
using Platform::PlayerPrefs;
using Walkers::Test::GameFixture;

namespace {

constexpr const char* kNewRecord =
    R"({"_level":0,"_levelListedIndex":0,"_money":0,"_skipAds":0,"_ratedGame":false})";

class ProgressionTest : public GameFixture {
protected:
    /// Five authored levels, repeatable from index 2, levels start at once.
    void UseFiveLevels() {
        for (int i = 1; i <= 5; ++i)
            WriteAsset("levels/L" + std::to_string(i) + ".json",
                       R"({"name": "L)" + std::to_string(i) + R"(", "components": [{"type": "Level"}]})");
        WriteAsset("HC_Settings/GameplaySettings.json", R"({
            "gameplayInitialLoading": 0, "levelInitialLoading": 0, "levelsRepeatableIndex": 2,
            "levels": {"a": "levels/L1.json", "b": "levels/L2.json", "c": "levels/L3.json",
                       "d": "levels/L4.json", "e": "levels/L5.json"}})");
    }
    Gameplay& Session() { return *Gameplay::Instance(); }
    void CompleteCurrent(int money = 0) {
        Session().CurrentLevel()->SetCollectedMoney(money);
        Session().CurrentLevel()->CompleteLevel();
    }
};

TEST_F(ProgressionTest, FirstRunStartsANewRecordAndWritesNothingUntilTheEnd) {
    StartGame();
    EXPECT_EQ(_log->Count("Progression - No savefile found, created new"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("savegame"));
    ASSERT_NE(Session().CurrentLevel(), nullptr);
    EXPECT_EQ(Session().CurrentLevel()->gameObject().name(), "Level 1");
    EXPECT_EQ(Session().DisplayingLevelIndex(), 1);
    _engine->Shutdown();
    EXPECT_EQ(PlayerPrefs::GetString("savegame"), kNewRecord);
    EXPECT_EQ(_log->Count("Progression - Save completed"), 1);
}

TEST_F(ProgressionTest, SaveRecordIsExactlyTheFiveFieldsCompactInOrder) {
    PlayerPrefs::SetString(
        "savegame", R"({"_level":7,"_levelListedIndex":2,"_money":42,"_skipAds":1,"_ratedGame":true})");
    StartGame();
    EXPECT_EQ(_log->Count("Progression - Savefile found, loaded"), 1);
    Session().Progression().Save();
    EXPECT_EQ(PlayerPrefs::GetString("savegame"),
              R"({"_level":7,"_levelListedIndex":2,"_money":42,"_skipAds":1,"_ratedGame":true})");
}

TEST_F(ProgressionTest, LoadingKeepsNewValuesForMissingMembersAndIgnoresExtraOnes) {
    PlayerPrefs::SetString("savegame", R"({"_level":2,"_levelListedIndex":1,"Level":99,"_extra":[1,2]})");
    StartGame();
    const Progression& p = Session().Progression();
    EXPECT_EQ(p.Level(), 2);
    EXPECT_EQ(p.LevelListedIndex(), 1);
    EXPECT_EQ(p.Money(), 0);
    EXPECT_FALSE(p.RatedGame());
    EXPECT_TRUE(_log->errors.empty());
}

TEST_F(ProgressionTest, UnreadableRecordIsKeptAsideAndANewOneIsUsed) {
    const char* cases[] = {"not json at all", "[1,2,3]", R"({"_level":"three"})", R"({"_level":1.5})", ""};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        PlayerPrefs::OpenInMemory();
        _log->errors.clear();
        PlayerPrefs::SetString("savegame", text);
        StartGame();
        const Progression& p = Session().Progression();
        EXPECT_EQ(p.Level(), 0);
        EXPECT_EQ(p.LevelListedIndex(), 0);
        ASSERT_EQ(_log->errors.size(), 1u);
        EXPECT_NE(_log->errors[0].find("Progression - Savefile is unreadable"), std::string::npos);
        EXPECT_EQ(PlayerPrefs::GetString("savegame.unreadable"), text);
        EXPECT_EQ(PlayerPrefs::GetString("savegame"), text);  // untouched until the next save
        _engine.reset();
        Hypercasual::Template::Common::ResetFirstInstanceForTests();
    }
}

TEST_F(ProgressionTest, CompletionAdvancesAddsMoneyAndSavesOnce) {
    UseFiveLevels();
    StartGame();
    Tick();
    CompleteCurrent(3);
    EXPECT_EQ(_log->Count("Progression - Save completed"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("savegame"),
              R"({"_level":1,"_levelListedIndex":1,"_money":3,"_skipAds":0,"_ratedGame":false})");
    EXPECT_EQ(Session().LevelPerSession(), 1);
    EXPECT_EQ(Session().SelectedLevelIndex(), 1);
    // The next level is selected but not instantiated until someone loads it.
    EXPECT_EQ(Session().CurrentLevel()->gameObject().name(), "L1");
    // A second completion report for the same instance is ignored.
    Session().CurrentLevel()->CompleteLevel();
    EXPECT_EQ(Session().Progression().Level(), 1);
    EXPECT_EQ(_log->Count("Progression - Save completed"), 1);
}

TEST_F(ProgressionTest, PastTheEndOfTheListLevelsRepeatFromTheRepeatableIndex) {
    UseFiveLevels();
    PlayerPrefs::SetString("savegame", R"({"_level":3,"_levelListedIndex":3})");
    StartGame();
    Tick();
    CompleteCurrent();
    EXPECT_EQ(Session().Progression().Level(), 4);
    EXPECT_EQ(Session().Progression().LevelListedIndex(), 4);
    std::set<int> drawn;
    for (int i = 0; i < 60; ++i) {
        Session().LoadSelectedLevel();
        Tick();
        CompleteCurrent();
        const int listed = Session().Progression().LevelListedIndex();
        EXPECT_GE(listed, 2);
        EXPECT_LT(listed, 5);
        EXPECT_EQ(Session().SelectedLevelIndex(), listed);
        drawn.insert(listed);
    }
    EXPECT_EQ(drawn, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(Session().Progression().Level(), 64);
}

TEST_F(ProgressionTest, RestartKeepsTheRecordAndStaysRestartedUntilACompletion) {
    UseFiveLevels();
    StartGame();
    Tick();
    Platform::Ref<Level> first(Session().CurrentLevel());
    Session().RestartLevel();
    EXPECT_TRUE(Session().IsRestartedLevel());
    Tick();
    EXPECT_FALSE(first);  // the old instance went at the end of the frame
    Session().RestartLevel();
    Tick();
    EXPECT_TRUE(Session().IsRestartedLevel());
    EXPECT_EQ(Session().CurrentLevel()->gameObject().name(), "L1");
    EXPECT_FALSE(PlayerPrefs::HasKey("savegame"));
    CompleteCurrent();
    EXPECT_FALSE(Session().IsRestartedLevel());
}

TEST_F(ProgressionTest, OnlyFirstInstantiatesForNewPlayersOnly) {
    WriteAsset("HC_Settings/GameplaySettings.json", R"({
        "gameplayInitialLoading": 1, "levelInitialLoading": 0, "levelsRepeatableIndex": 0,
        "levels": {"a": "levels/Level1.json", "b": "levels/Level2.json"}})");
    StartGame();
    EXPECT_NE(Session().CurrentLevel(), nullptr);
    _engine.reset();
    Hypercasual::Template::Common::ResetFirstInstanceForTests();
    PlayerPrefs::SetString("savegame", R"({"_level":1,"_levelListedIndex":1})");
    StartGame();
    EXPECT_EQ(Session().CurrentLevel(), nullptr);
}

TEST_F(ProgressionTest, AStoredIndexOutsideTheListFallsBackInsteadOfCrashing) {
    UseFiveLevels();
    PlayerPrefs::SetString("savegame", R"({"_level":9,"_levelListedIndex":12})");
    StartGame();
    ASSERT_NE(Session().CurrentLevel(), nullptr);
    EXPECT_EQ(Session().CurrentLevel()->gameObject().name(), "L3");  // the repeatable index
    EXPECT_EQ(_log->errors.size(), 1u);
}

}  // namespace
