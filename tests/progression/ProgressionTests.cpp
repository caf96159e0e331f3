/*
 * Plays whole sessions against a stored savegame record and checks how the record is loaded,
 * repaired, advanced and written back. Tests put text under "savegame" in `PlayerPrefs`, then call
 * `StartGame`, which loads it; `CompleteCurrent` moves the record on, and destroying the engine
 * ends the session with a last save. A record stored while a session is open would be overwritten
 * by that save, so the loops reset the engine before the next case. The log and the preferences
 * carry over between cases, which is why some loops clear them and others count on what has piled
 * up.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "GameTypes.h"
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

// Compared as exact text, so the order of the fields and the absence of spaces are part of what
// the tests check.
constexpr const char* kNewRecord =
    R"({"_level":0,"_levelListedIndex":0,"_money":0,"_skipAds":0,"_ratedGame":false})";

class ProgressionTest : public GameFixture {
protected:
    /// Five authored levels, repeatable from index 2, levels start at once.
    void UseFiveLevels() {
        // File i holds an object named "L" and i, so a test can tell from the name which index was
        // loaded: index 2 is L3.
        for (int i = 1; i <= 5; ++i)
            WriteAsset("levels/L" + std::to_string(i) + ".json",
                       R"({"name": "L)" + std::to_string(i) + R"(", "components": [{"type": "Level"}]})");
        WriteAsset("HC_Settings/GameplaySettings.json", R"({
            "gameplayInitialLoading": 0, "levelInitialLoading": 0, "levelsRepeatableIndex": 2,
            "levels": {"a": "levels/L1.json", "b": "levels/L2.json", "c": "levels/L3.json",
                       "d": "levels/L4.json", "e": "levels/L5.json"}})");
    }
    Gameplay& Session() { return *Gameplay::Instance(); }
    // The money is set first, because completing is what adds it to the record. There has to be a
    // current level.
    void CompleteCurrent(int money = 0) {
        Session().CurrentLevel()->SetCollectedMoney(money);
        Session().CurrentLevel()->CompleteLevel();
    }
};

TEST_F(ProgressionTest, FirstRunStartsANewRecordAndWritesNothingUntilTheEnd) {
    StartGame();
    EXPECT_EQ(_log->Count("Progression - No savefile found, created new"), 1);
    // The record stays in memory until a completion, an explicit save or the end of the session
    // writes it.
    EXPECT_FALSE(PlayerPrefs::HasKey("savegame"));
    ASSERT_NE(Session().CurrentLevel(), nullptr);
    EXPECT_EQ(Session().CurrentLevel()->gameObject().name(), "Level 1");
    EXPECT_EQ(Session().DisplayingLevelIndex(), 1);
    _engine->Shutdown();
    EXPECT_EQ(PlayerPrefs::GetString("savegame"), kNewRecord);
    EXPECT_EQ(_log->Count("Progression - Save completed"), 1);
}

TEST_F(ProgressionTest, SaveRecordIsExactlyTheFiveFieldsCompactInOrder) {
    // The figures are ones the game could have reached: 21 is the most that 7 levels can pay at 3
    // each, and a higher sum would be lowered on load.
    PlayerPrefs::SetString(
        "savegame", R"({"_level":7,"_levelListedIndex":2,"_money":21,"_skipAds":1,"_ratedGame":true})");
    StartGame();
    EXPECT_EQ(_log->Count("Progression - Savefile found, loaded"), 1);
    Session().Progression().Save();
    EXPECT_EQ(PlayerPrefs::GetString("savegame"),
              R"({"_level":7,"_levelListedIndex":2,"_money":21,"_skipAds":1,"_ratedGame":true})");
}

TEST_F(ProgressionTest, LoadingKeepsNewValuesForMissingMembersAndCarriesUnknownOnes) {
    // "Level" differs from "_level" only by the underscore and must not be taken for it: the level
    // loads as 2, and the 99 is carried along as an unknown member.
    PlayerPrefs::SetString("savegame",
                           R"({"_level":2,"Level":99,"_levelListedIndex":1,"_extra":[1,{"a":2.5}]})");
    StartGame();
    const Progression& p = Session().Progression();
    EXPECT_EQ(p.Level(), 2);
    EXPECT_EQ(p.LevelListedIndex(), 1);
    EXPECT_EQ(p.Money(), 0);
    EXPECT_FALSE(p.RatedGame());
    EXPECT_TRUE(_log->errors.empty());
    // Members another build wrote survive this build's saves, after the five fields.
    Session().Progression().SetMoney(4);
    Session().Progression().Save();
    EXPECT_EQ(PlayerPrefs::GetString("savegame"),
              R"({"_level":2,"_levelListedIndex":1,"_money":4,"_skipAds":0,"_ratedGame":false,)"
              R"("Level":99,"_extra":[1,{"a":2.5}]})");
}

// Every unreadable text is kept aside, the session plays on with a new record, and its level loads.
TEST_F(ProgressionTest, UnreadableRecordIsKeptAsideAndANewOneIsUsed) {
    // The texts fail in different ways, among them text that is no JSON, JSON that is no object, a
    // member of the wrong type, a fraction and numbers out of range. 1e400 is past the range of a
    // double, and 3000000000 is past the largest int, 2147483647.
    const char* cases[] = {"not json at all",
                           "[1,2,3]",
                           "5",
                           R"({"_level":"three"})",
                           R"({"_level":1.5})",
                           R"({"_level":1e400})",
                           R"({"_money":3000000000})",
                           ""};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // A new store for each case, so that slot 1 can only hold this case's text.
        PlayerPrefs::OpenInMemory();
        _log->errors.clear();
        PlayerPrefs::SetString("savegame", text);
        StartGame();
        const Progression& p = Session().Progression();
        EXPECT_EQ(p.Level(), 0);
        EXPECT_EQ(p.LevelListedIndex(), 0);
        EXPECT_EQ(p.Money(), 0);
        EXPECT_NE(Session().CurrentLevel(), nullptr);
        // Asserted and not just expected, since the next lines index the first error.
        ASSERT_EQ(_log->errors.size(), 1u);
        EXPECT_NE(_log->errors[0].find("Progression - Savefile is unreadable"), std::string::npos);
        EXPECT_NE(_log->errors[0].find("savegame.unreadable.1"), std::string::npos);
        EXPECT_EQ(PlayerPrefs::GetString("savegame.unreadable.1"), text);
        EXPECT_EQ(PlayerPrefs::GetString("savegame"), text);  // untouched until the next save
        // Closing the session makes its last save, which replaces the unreadable text; from then
        // on the copy in slot 1 is what remains of it.
        _engine.reset();
        EXPECT_EQ(PlayerPrefs::GetString("savegame"), kNewRecord);
    }
}

// A negative count is no count: that member is unreadable and starts from 0, the others load as stored, and
// the record as it was is kept aside like any unreadable one.
TEST_F(ProgressionTest, ANegativeCountStartsFromZeroAndTheRecordIsKeptAside) {
    // `saved` is the record after the session has closed, and `named` is the part of the message
    // that lists the rejected members. In the first case `_level` -3 becomes 0 while `_money` 7
    // stays: the money is not measured against the replaced level.
    struct Case {
        const char* text;
        const char* saved;
        const char* named;
    };
    const Case cases[] = {
        {R"({"_level":-3,"_levelListedIndex":1,"_money":7,"_skipAds":2,"_ratedGame":true})",
         R"({"_level":0,"_levelListedIndex":1,"_money":7,"_skipAds":2,"_ratedGame":true})", "_level -3"},
        {R"({"_level":4,"_levelListedIndex":1,"_skipAds":-2147483648})",
         R"({"_level":4,"_levelListedIndex":1,"_money":0,"_skipAds":0,"_ratedGame":false})",
         "_skipAds -2147483648"},
        {R"({"_level":-1,"_levelListedIndex":1,"_money":-5,"_skipAds":-1})",
         R"({"_level":0,"_levelListedIndex":1,"_money":0,"_skipAds":0,"_ratedGame":false})",
         "_level -1, _money -5, _skipAds -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerPrefs::OpenInMemory();
        _log->errors.clear();
        PlayerPrefs::SetString("savegame", c.text);
        StartGame();
        // One message covers the whole record: the third case has three negative members and still
        // logs a single error.
        ASSERT_EQ(_log->errors.size(), 1u);
        EXPECT_NE(_log->errors[0].find("negative"), std::string::npos) << _log->errors[0];
        EXPECT_NE(_log->errors[0].find(c.named), std::string::npos) << _log->errors[0];
        EXPECT_NE(_log->errors[0].find("savegame.unreadable.1"), std::string::npos) << _log->errors[0];
        EXPECT_EQ(PlayerPrefs::GetString("savegame.unreadable.1"), c.text);
        EXPECT_GE(Session().Progression().SkipAds(), 0);
        EXPECT_EQ(Session().DisplayingLevelIndex(), Session().Progression().Level() + 1);
        _engine.reset();
        EXPECT_EQ(PlayerPrefs::GetString("savegame"), c.saved);
    }
}

// Figures the game could never have saved are set aside as negative counts are: the record as it was is kept,
// and play goes on with the nearest figures it could hold.
TEST_F(ProgressionTest, AFigureTheGameNeverSavesKeepsTheRecordAside) {
    struct Case {
        const char* text;
        const char* saved;  // empty: set nothing aside, log nothing
        std::vector<const char*> named;
    };
    // The list has five levels and repeats from index 2. Three levels can have paid 3 x 3 = 9, so
    // 99999 becomes 9. A bad listed index becomes the level itself while that lies in the list
    // (3), and the repeatable index once it is past the end (level 9 gives 2). The last row sits
    // exactly on the limit of 9 and passes unchanged.
    const Case cases[] = {
        {R"({"_level":3,"_levelListedIndex":3,"_money":99999})",
         R"({"_level":3,"_levelListedIndex":3,"_money":9,"_skipAds":0,"_ratedGame":false})",
         {"_money 99999 at _level 3", "set _money to 9"}},
        {R"({"_level":3,"_levelListedIndex":-7,"_money":2})",
         R"({"_level":3,"_levelListedIndex":3,"_money":2,"_skipAds":0,"_ratedGame":false})",
         {"_levelListedIndex -7 outside the 5 listed levels", "set it to 3"}},
        {R"({"_level":9,"_levelListedIndex":12,"_money":20})",
         R"({"_level":9,"_levelListedIndex":2,"_money":20,"_skipAds":0,"_ratedGame":false})",
         {"_levelListedIndex 12", "set it to 2"}},
        {R"({"_level":3,"_levelListedIndex":3,"_money":9,"_skipAds":0,"_ratedGame":false})", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UseFiveLevels();
        PlayerPrefs::OpenInMemory();
        _log->errors.clear();
        PlayerPrefs::SetString("savegame", c.text);
        StartGame();
        const bool setAside = *c.saved != '\0';
        EXPECT_EQ(PlayerPrefs::HasKey("savegame.unreadable.1"), setAside);
        if (setAside) {
            EXPECT_EQ(PlayerPrefs::GetString("savegame.unreadable.1"), c.text);
            ASSERT_FALSE(_log->errors.empty());
            // The message about the record is the last one; the session may log another error
            // before it, so the number of errors is not checked here.
            const std::string& said = _log->errors.back();
            EXPECT_NE(said.find("savegame.unreadable.1"), std::string::npos) << said;
            for (const char* named : c.named) EXPECT_NE(said.find(named), std::string::npos) << said;
        } else {
            EXPECT_TRUE(_log->errors.empty());
        }
        // The session has to select the repaired index, not the stored one.
        EXPECT_EQ(Session().SelectedLevelIndex(), Session().Progression().LevelListedIndex());
        _engine.reset();
        EXPECT_EQ(PlayerPrefs::GetString("savegame"), setAside ? c.saved : c.text);
    }
}

// Later unreadable records push earlier ones down, never over them; past five the oldest goes.
TEST_F(ProgressionTest, TheLastFiveUnreadableRecordsAreKept) {
    // The store is not reopened between the sessions, so the slots fill up. Each text is stored
    // after the previous session has closed, because the closing save puts a new record under
    // "savegame".
    const std::vector<std::string> texts = {"bad 1", "bad 2", "bad 3", "bad 4", "bad 5", "bad 6", "bad 6"};
    for (const std::string& text : texts) {
        PlayerPrefs::SetString("savegame", text);
        StartGame();
        _engine.reset();
    }
    // The same text read twice (a save failed in between) is kept once.
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        // Slot 1 is the newest: it holds bad 6, slot 2 holds bad 5, and so on to bad 2 in slot 5.
        // The repeated bad 6 took no second slot, and bad 1 was pushed out.
        EXPECT_EQ(PlayerPrefs::GetString(Progression::UnreadableKey(n)), "bad " + std::to_string(7 - n));
    }
    EXPECT_FALSE(PlayerPrefs::HasKey(Progression::UnreadableKey(6)));
}

// A "savegame" entry the preferences hold as a number is kept aside too; one the store cannot hold at all
// stays in the store's own unreadable records, and the session starts afresh.
TEST_F(ProgressionTest, ARecordStoredAsAnotherTypeIsKeptAside) {
    // `store` sets the value through the preferences' own calls; the cases where it does nothing
    // take their value from `files`. `kept` is the text expected in slot 1, or null where the
    // store sets the entry aside itself.
    struct Case {
        const char* name;
        std::function<void()> store;
        const char* kept;
    };
    const Case cases[] = {
        {"an int in memory", [] { PlayerPrefs::SetInt("savegame", 5); }, "5"},
        {"a float in memory", [] { PlayerPrefs::SetFloat("savegame", 2.5f); }, "2.5"},
        {"an object among the strings", [] {}, nullptr},
        {"a number among the strings", [] {}, nullptr},
        {"an int on disk", [] {}, "9"},
    };
    // Keyed by the case names, which have to match exactly: a case that is not found here runs on
    // an in-memory store.
    const std::map<std::string, std::string> files = {
        {"an object among the strings", R"({"strings": {"savegame": {"_level": 3}, "other": "x"}})"},
        {"a number among the strings", R"({"strings": {"savegame": 7}})"},
        {"an int on disk", R"({"ints": {"savegame": 9}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _log->errors.clear();
        _log->all.clear();
        if (auto file = files.find(c.name); file != files.end()) {
            // The temporary stream is closed at the end of this statement, so the file is complete
            // when `Open` reads it.
            std::ofstream(DataDir() / "prefs.json", std::ios::trunc) << file->second;
            PlayerPrefs::Open(DataDir());
        } else {
            PlayerPrefs::OpenInMemory();
        }
        c.store();
        StartGame();
        EXPECT_EQ(Session().Progression().Level(), 0);
        EXPECT_NE(Session().CurrentLevel(), nullptr);
        _engine.reset();
        EXPECT_EQ(PlayerPrefs::GetString("savegame"), kNewRecord);
        if (c.kept) {
            EXPECT_EQ(PlayerPrefs::GetString("savegame.unreadable.1"), c.kept);
            // The entry was there, though of another type, so the session must not report that it
            // found no savefile.
            EXPECT_EQ(_log->Count("Progression - No savefile found, created new"), 0);
        } else {
            EXPECT_FALSE(PlayerPrefs::HasKey("savegame.unreadable.1"));
        }
        if (files.count(c.name)) {
            // What was kept is on disk after the session's save.
            PlayerPrefs::Open(DataDir());
            if (c.kept) {
                EXPECT_EQ(PlayerPrefs::GetString("savegame.unreadable.1"), c.kept);
            }
            EXPECT_EQ(PlayerPrefs::GetString("savegame"), kNewRecord);
            std::ifstream in(DataDir() / "prefs.json");
            const nlohmann::json unreadable =
                nlohmann::json::parse(in).value("unreadable", nlohmann::json::array());
            // An entry the session kept must not be in the store's own list as well, and one the
            // store could not hold must be there once.
            EXPECT_EQ(unreadable.size(), c.kept ? 0u : 1u) << unreadable.dump();
        }
        // The store is closed before its file is deleted, so the next case finds nothing left of
        // this one.
        PlayerPrefs::Close();
        std::filesystem::remove(DataDir() / "prefs.json");
    }
}

// "Save completed" only when the store wrote the record.
TEST_F(ProgressionTest, AFailedSaveIsReportedAsAnError) {
    UseFiveLevels();
    PlayerPrefs::Open(DataDir());
    StartGame();
    Tick();
    // A file where the folder was: the store cannot write beside its file, even as root.
    const std::filesystem::path moved = DataDir().string() + ".moved";
    std::filesystem::rename(DataDir(), moved);
    std::ofstream(DataDir()) << "in the way";
    // The completion changes the record in memory even though its save fails, so the later save
    // can still write level 1 and money 2.
    CompleteCurrent(2);
    EXPECT_EQ(_log->Count("Progression - Save completed"), 0);
    EXPECT_EQ(_log->Count("Progression - Save failed: the preferences could not be written"), 1);
    ASSERT_FALSE(_log->errors.empty());
    EXPECT_EQ(_log->errors.back(), "Progression - Save failed: the preferences could not be written");

    // The folder has to be back before the shutdown, or the last save would fail as well.
    std::filesystem::remove(DataDir());
    std::filesystem::rename(moved, DataDir());
    _engine->Shutdown();  // the session's last save goes through again
    EXPECT_EQ(_log->all.back(), "Progression - Save completed");
    EXPECT_TRUE(PlayerPrefs::Close());
    // Reopening reads the file again, so the check is on what reached the disk and not on values
    // still in memory.
    PlayerPrefs::Open(DataDir());
    EXPECT_EQ(PlayerPrefs::GetString("savegame"),
              R"({"_level":1,"_levelListedIndex":1,"_money":2,"_skipAds":0,"_ratedGame":false})");
}

TEST_F(ProgressionTest, CompletionAdvancesAddsMoneyAndSavesOnce) {
    UseFiveLevels();
    StartGame();
    Tick();
    CompleteCurrent(3);
    // Starting the session saves nothing, so the single save belongs to the completion.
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
    // Completes index 3 and so reaches index 4, the last one listed; from the next completion on,
    // the index is drawn.
    CompleteCurrent();
    EXPECT_EQ(Session().Progression().Level(), 4);
    EXPECT_EQ(Session().Progression().LevelListedIndex(), 4);
    std::set<int> drawn;
    // Sixty draws make it very unlikely that one of the three indices never comes up. They also
    // take the level from 4 to 4 + 60 = 64, while the listed index stays between 2 and 4.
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
    // A `Ref` turns false once its object is destroyed, so it can watch the old instance where a
    // plain pointer would dangle.
    Platform::Ref<Level> first(Session().CurrentLevel());
    Session().RestartLevel();
    EXPECT_TRUE(Session().IsRestartedLevel());
    Tick();
    EXPECT_FALSE(first);  // the old instance went at the end of the frame
    Session().RestartLevel();
    Tick();
    EXPECT_TRUE(Session().IsRestartedLevel());
    EXPECT_EQ(Session().CurrentLevel()->gameObject().name(), "L1");
    // Restarting does not save, and no level has been completed yet.
    EXPECT_FALSE(PlayerPrefs::HasKey("savegame"));
    CompleteCurrent();
    EXPECT_FALSE(Session().IsRestartedLevel());
}

// The frame that replaces a level draws the new one alone, not both on top of each other.
TEST_F(ProgressionTest, AReplacedLevelIsOutOfSightAtOnceAndGoesAtTheEndOfTheFrame) {
    // Both ways of replacing a level are called through a member pointer, so that they go through
    // the same checks.
    const std::pair<const char*, void (Gameplay::*)()> cases[] = {{"next", &Gameplay::LoadSelectedLevel},
                                                                  {"restart", &Gameplay::RestartLevel}};
    UseFiveLevels();
    StartGame();
    Tick();
    for (const auto& [name, replace] : cases) {
        SCOPED_TRACE(name);
        Platform::Ref<Level> old(Session().CurrentLevel());
        (Session().*replace)();
        // The old level lives until the tick, which is what makes the access on the next line
        // valid.
        ASSERT_TRUE(old);
        EXPECT_FALSE(old->gameObject().activeInHierarchy());
        EXPECT_TRUE(Session().CurrentLevel()->gameObject().activeInHierarchy());
        Tick();
        EXPECT_FALSE(old);
    }
}

TEST_F(ProgressionTest, OnlyFirstInstantiatesForNewPlayersOnly) {
    WriteAsset("HC_Settings/GameplaySettings.json", R"({
        "gameplayInitialLoading": 1, "levelInitialLoading": 0, "levelsRepeatableIndex": 0,
        "levels": {"a": "levels/Level1.json", "b": "levels/Level2.json"}})");
    StartGame();
    EXPECT_NE(Session().CurrentLevel(), nullptr);
    // The first session has to close before the new record is stored, because its last save would
    // write level 0 over it.
    _engine.reset();
    PlayerPrefs::SetString("savegame", R"({"_level":1,"_levelListedIndex":1})");
    StartGame();
    // A stored level of 1 means the player is not new, so with `gameplayInitialLoading` 1 no level
    // is created at load.
    EXPECT_EQ(Session().CurrentLevel(), nullptr);
}

// A record from a build with more levels plays a level of the repeatable range, and every index the
// session reports names that level.
TEST_F(ProgressionTest, AStoredIndexOutsideTheListFallsBackToTheLevelPlayed) {
    UseFiveLevels();
    // The list ends at index 4, so 12 and 5 lie past it, 5 by just one, and -1 lies before it.
    // Level 9 is past the list too, so the level itself cannot serve as the index and the
    // repeatable one, 2, is used.
    for (const int stored : {12, 5, -1}) {
        SCOPED_TRACE(stored);
        _log->errors.clear();
        PlayerPrefs::SetString("savegame",
                               R"({"_level":9,"_levelListedIndex":)" + std::to_string(stored) + "}");
        StartGame();
        ASSERT_NE(Session().CurrentLevel(), nullptr);
        EXPECT_EQ(Session().CurrentLevel()->gameObject().name(), "L3");  // the repeatable index
        EXPECT_EQ(Session().SelectedLevelIndex(), 2);
        EXPECT_EQ(Session().ListedLevelIndex(), 2);
        // Said by the session, and the record as it was is kept aside.
        EXPECT_EQ(_log->errors.size(), 2u);
        // The store is kept from one value to the next; slot 1 holds this record because a newer
        // one pushes the older ones down.
        EXPECT_EQ(PlayerPrefs::GetString("savegame.unreadable.1"),
                  R"({"_level":9,"_levelListedIndex":)" + std::to_string(stored) + "}");
        _engine.reset();
        EXPECT_EQ(PlayerPrefs::GetString("savegame"),
                  R"({"_level":9,"_levelListedIndex":2,"_money":0,"_skipAds":0,"_ratedGame":false})");
    }
}

// A repeatable index outside the list still draws a level of the list.
TEST_F(ProgressionTest, ARepeatableIndexOutsideTheListIsKeptInsideIt) {
    struct Case {
        int repeatable;
        std::set<int> drawn;
    };
    // The repeatable index is held within 0 to 4: 7 and 5 become 4, which leaves only the last
    // level to draw, and -3 becomes 0, which opens the whole list.
    const Case cases[] = {{7, {4}}, {5, {4}}, {-3, {0, 1, 2, 3, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeatable);
        UseFiveLevels();
        // Replaces the settings that `UseFiveLevels` has just written; its level files stay in
        // use.
        WriteAsset("HC_Settings/GameplaySettings.json",
                   R"({"gameplayInitialLoading": 0, "levelInitialLoading": 0, "levelsRepeatableIndex": )" +
                       std::to_string(c.repeatable) + R"(,
            "levels": {"a": "levels/L1.json", "b": "levels/L2.json", "c": "levels/L3.json",
                       "d": "levels/L4.json", "e": "levels/L5.json"}})");
        // Level 5 is already past the list, so the first completion draws. The index is read after
        // completing, so the stored 0 does not count as drawn.
        PlayerPrefs::SetString("savegame", R"({"_level":5,"_levelListedIndex":0})");
        StartGame();
        std::set<int> drawn;
        for (int i = 0; i < 60; ++i) {
            Tick();
            CompleteCurrent();
            drawn.insert(Session().ListedLevelIndex());
            Session().LoadSelectedLevel();
        }
        EXPECT_EQ(drawn, c.drawn);
        _engine.reset();
    }
}

// The record never wraps round to a negative level or money, and the shown number stays positive.
TEST_F(ProgressionTest, LevelAndMoneyStopAtTheLargestInt) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        // `level` and `money` are stored before the session starts, and `collected` is earned in
        // the one level it plays.
        int level, money, collected;
        int expectedLevel, expectedMoney;
    };
    // In the third case the level is 715827883, which at 3 each allows 2147483649, so the stored
    // 2147483646 is accepted. Adding the 3 collected would pass the largest int, 2147483647, so
    // the money stops there.
    const Case cases[] = {
        {kMax - 1, 0, 0, kMax, 0},
        {kMax, 0, 0, kMax, 0},
        {kMax / 3 + 1, kMax - 1, 3, kMax / 3 + 2, kMax},  // the fewest levels that could have paid it
    };
    UseFiveLevels();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " money " << c.money);
        PlayerPrefs::SetString("savegame", R"({"_level":)" + std::to_string(c.level) + R"(,"_money":)" +
                                               std::to_string(c.money) + "}");
        StartGame();
        Tick();
        CompleteCurrent(c.collected);
        EXPECT_EQ(Session().ProgressionLevelIndex(), c.expectedLevel);
        EXPECT_EQ(Session().Progression().Money(), c.expectedMoney);
        // The displayed number is the level plus 1, except at the largest int, where adding 1
        // would overflow.
        EXPECT_EQ(Session().DisplayingLevelIndex(), c.expectedLevel == kMax ? kMax : c.expectedLevel + 1);
        EXPECT_EQ(Session().CurrentLevel()->DisplayTotalMoney(), c.expectedMoney);
        EXPECT_EQ(Session().SelectedLevelIndex(), Session().ListedLevelIndex());
        EXPECT_GE(Session().ListedLevelIndex(), 0);
        _engine.reset();
    }
}

TEST_F(ProgressionTest, SpendingTakesExactlyThePriceOrNothing) {
    // 7 is within what 4 levels can pay (12), so the money loads unchanged.
    PlayerPrefs::SetString("savegame", R"({"_level":4,"_money":7})");
    StartGame();
    Progression& record = Session().Progression();
    struct Case {
        int price;
        bool spent;
        int left;
    };
    // The prices are paid in turn from one record, so their order matters: 5 takes 7 down to 2,
    // then 2 takes it to 0, and 1 is refused. A price equal to the sum goes through, and -1 is
    // refused, since subtracting it would add money.
    const Case cases[] = {{8, false, 7}, {-1, false, 7}, {0, true, 7}, {5, true, 2}, {2, true, 0}, {1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "price " << c.price);
        EXPECT_EQ(record.SpendStars(c.price), c.spent);
        EXPECT_EQ(record.Money(), c.left);
    }
}

// Two sessions in one scene would save over each other's record at the end.
TEST_F(ProgressionTest, TwoSessionsInOneSceneAreAFatalErrorAtLoad) {
    // A second session counts even when its object is inactive, and also when both sit on the same
    // object.
    const char* cases[] = {
        R"({"objects": [{"name": "A", "components": [{"type": "Gameplay"}]},
                        {"name": "B", "active": false, "components": [{"type": "Gameplay"}]}]})",
        R"({"objects": [{"name": "A", "components": [{"type": "Gameplay"}, {"type": "Gameplay"}]}]})",
    };
    const std::string record =
        R"({"_level":3,"_levelListedIndex":1,"_money":0,"_skipAds":0,"_ratedGame":false})";
    for (const char* scene : cases) {
        SCOPED_TRACE(scene);
        WriteAsset("scenes/Game.json", scene);
        PlayerPrefs::SetString("savegame", record);
        try {
            StartGame();
            ADD_FAILURE() << "expected a FatalError";
        } catch (const Platform::FatalError& e) {
            EXPECT_NE(std::string(e.what()).find("scenes/Game.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("2 Gameplay components"), std::string::npos) << e.what();
        }
        // A session that had come up would save as the engine goes; the unchanged record and the
        // count of 0 show that none did.
        _engine.reset();
        EXPECT_EQ(PlayerPrefs::GetString("savegame"), record);
        EXPECT_EQ(_log->Count("Progression - Save completed"), 0);
    }
}

}  // namespace
