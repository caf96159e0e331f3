#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "app/ProcessFixture.h"
#include "platform/data/Json.h"

namespace Walkers::Test {
namespace {

namespace fs = std::filesystem;

class PlayCommandsTest : public ProcessFixture {
protected:
    /// Plays level 1 with these moves, after declining the consent panel and pressing start as a player does.
    std::string Level1(const std::string& script) { return Level("Level1", script); }
    std::string Level(const std::string& name, const std::string& script) {
        return "--headless --lang en --assets " WALKERS_ASSETS_DIR " --data-dir " + (_dir / "data").string() +
               " --level " + name + " --script " +
               Write("moves.txt", "wait 2\ntap DeclineButton\nwait 2\ntap StartButton\nwait 2\n" + script);
    }
    /// An assets folder whose level list and solutions are this test's own (the rest copied from the real one:
    /// the game follows no link out of its assets folder).
    fs::path AssetsWithSolution(const std::string& solution, const std::string& level = "Level1") {
        const fs::path root = _dir / "assets";
        fs::create_directories(root / "levels" / "solutions");
        fs::create_directories(root / "HC_Settings");
        for (const auto& e : fs::directory_iterator(WALKERS_ASSETS_DIR)) {
            const auto name = e.path().filename();
            if (name != "levels" && name != "HC_Settings")
                fs::copy(e.path(), root / name, fs::copy_options::recursive);
        }
        for (const auto& e : fs::directory_iterator(fs::path(WALKERS_ASSETS_DIR) / "HC_Settings"))
            if (e.path().filename() != "GameplaySettings.json")
                fs::copy(e.path(), root / "HC_Settings" / e.path().filename());
        fs::copy(fs::path(WALKERS_ASSETS_DIR) / "levels" / (level + ".json"), root / "levels" / (level + ".json"));
        std::ofstream(root / "HC_Settings" / "GameplaySettings.json")
            << R"({"gameplayInitialLoading": 0, "levelInitialLoading": 2, "levelsRepeatableIndex": 0,
                   "levels": {"Level X": "levels/)"
            << level << R"(.json"}})";
        std::ofstream(root / "levels" / "solutions" / (level + ".txt")) << solution;
        return root;
    }
};

TEST_F(PlayCommandsTest, ALevelFallsShortWhenASolutionMoveIsRefusedOrItEarnsTooFewStars) {
    const struct {
        const char* solution;
        const char* line;
    } cases[] = {
        {"# needs 3\nplace Thrower 0 5\nrun\n",
         "Level X: solution 0 stars (needs 3), energy 0, 0/10/10 reached/dead/total, no placement 0 stars"},
        {"# needs 1\nrun\n",
         "Level X: solution 0 stars (needs 1), energy 0, 0/10/10 reached/dead/total, no placement 0 stars"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.solution);
        fs::remove_all(_dir / "assets");
        const fs::path assets = AssetsWithSolution(c.solution);
        const RunResult r = RunGame("", "--check-levels --seconds 0 --assets " + assets.string());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, std::string(c.line) + "\nlevels: 1 checked, 1 fall short, 0 flagged\n");
    }
}

// The solver's finds are flags, not failures: here a level of two kinds that one piece wins (the fifth
// level's hammer, the reference itself).
TEST_F(PlayCommandsTest, TheSolverFlagsALevelThatOnePieceWins) {
    const struct {
        const char* level;
        const char* solution;
        const char* flag;
    } cases[] = {
        {"Level5", "# needs 3\nplace Hammer 0 4.3\nwait 1\nrun\n", ", one piece wins (3 stars): place "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        fs::remove_all(_dir / "assets");
        const fs::path assets = AssetsWithSolution(c.solution, c.level);
        // One job and a count of plans rather than seconds: the same search on any machine.
        const RunResult r = RunGame("", "--check-levels --jobs 1 --plans 40 --assets " + assets.string());
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(c.flag), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("levels: 1 checked, 0 fall short, 1 flagged\n"), std::string::npos) << r.out;
    }
}

// Levels checked side by side report as one job does: the lines in the list's order, each level's error
// lines before its line, the same solver finds (a count of plans, one solver job a level).
TEST_F(PlayCommandsTest, LevelsCheckedSideBySideReportAsOneJobDoes) {
    const fs::path assets = AssetsWithSolution("# needs 3\nplace Thrower 0 5\nrun\n", "Level1");
    // Three levels: the first of the list, one whose solution is refused, and one with no solution.
    fs::copy(fs::path(WALKERS_ASSETS_DIR) / "levels" / "Level2.json", assets / "levels" / "Level2.json");
    fs::copy(fs::path(WALKERS_ASSETS_DIR) / "levels" / "Level3.json", assets / "levels" / "Level3.json");
    fs::copy(fs::path(WALKERS_ASSETS_DIR) / "levels" / "solutions" / "Level2.txt",
             assets / "levels" / "solutions" / "Level2.txt");
    std::ofstream(assets / "HC_Settings" / "GameplaySettings.json")
        << R"({"gameplayInitialLoading": 0, "levelInitialLoading": 2, "levelsRepeatableIndex": 0,
               "levels": {"Level A": "levels/Level2.json", "Level B": "levels/Level1.json",
                          "Level C": "levels/Level3.json"}})";
    // Standard output and error in one file, in the order written, and the exit status last.
    const auto run = [&](int jobs) {
        return RunGame("(", "--check-levels --plans 4 --assets " + assets.string() + " --jobs " +
                                std::to_string(jobs) + " 2>&1; echo \"exit $?\")");
    };
    const RunResult one = run(1), three = run(3);
    EXPECT_EQ(three.out, one.out);
    const std::regex report(
        R"(Level A: solution 3 stars \(needs \d\), .*\n)"
        R"(.*Level1.txt: place Thrower 0 5 .*: refused\n)"
        R"(Level B: solution 0 stars \(needs 3\), .*\n)"
        R"(Level C: no solution at .*Level3.txt\n)"
        R"(levels: 3 checked, 2 fall short, \d flagged\nexit 1\n)");
    EXPECT_TRUE(std::regex_match(one.out, report)) << one.out;
}

TEST_F(PlayCommandsTest, MovesPlaceSelectAndRemoveAndTheStateShowsThem) {
    const fs::path placed = _dir / "placed.json", selected = _dir / "selected.json",
                   removed = _dir / "removed.json";
    const RunResult r = RunGame("", Level1("place Jumper 0 5.2\nwait 1\ndump-state " + placed.string() +
                                           "\nselect 0 5.2\nwait 1\ndump-state " + selected.string() +
                                           "\nremove\nwait 2\ndump-state " + removed.string() + "\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto a = Platform::Json::parse(Read(placed));
    ASSERT_EQ(a["placed"].size(), 1u);
    EXPECT_EQ(a["placed"][0]["kind"], "Jumper");
    EXPECT_NEAR(a["placed"][0]["position"][2].get<float>(), 5.2f, 0.05f);
    EXPECT_EQ(a["placer"]["placing"], false);
    EXPECT_TRUE(a["placer"]["selected"].is_null());
    EXPECT_EQ(Platform::Json::parse(Read(selected))["placer"]["selected"], 0);
    EXPECT_EQ(Platform::Json::parse(Read(removed))["placed"].size(), 0u);
}

TEST_F(PlayCommandsTest, ARefusedMoveStopsTheRunNamingIt) {
    const RunResult r = RunGame("", Level1("select 0 2\nwait 1\n"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("select 0 2: refused by the game"), std::string::npos) << r.err;
}

// A point far off the screen (the camera's projection overflows), with no floor under it, or hidden from
// the camera behind a wall is no place a finger can press; the move is refused, not played somewhere else.
TEST_F(PlayCommandsTest, AMoveWhosePointIsOffTheScreenOrTheFloorIsRefused) {
    const struct {
        const char* level;
        const char* move;
        const char* why;
    } cases[] = {
        {"Level1", "place Jumper 1e30 5", "no floor there"},
        {"Level1", "place Jumper 3e38 5", "no floor there"},
        {"Level1", "place Jumper 0 -1e30", "no floor there"},
        {"Level1", "place Jumper 40 5.2", "not on the screen"},
        {"Level1", "select 1e30 5", "no floor there"},
        {"Level1", "select 3e38 3e38", "no floor there"},
        {"Level4", "place Box 1.9 1 0", "hidden from the camera"},  // the wall's top is in front of it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        const fs::path state = _dir / "state.json";
        fs::remove(state);
        const RunResult r = RunGame(
            "", Level(c.level, std::string(c.move) + "\nwait 40\ndump-state " + state.string() + "\n"));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(std::string(c.move) + ": refused by the game (" + c.why + ")"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(state));
    }
}

// An aimed piece ends at the move's yaw however small the level is framed: a wide level puts the aiming
// touch close to the ghost on the screen, where it once confirmed the piece unturned.
TEST_F(PlayCommandsTest, AnAimedPieceEndsAtTheMovesYawHoweverTheLevelIsFramed) {
    const struct {
        const char* level;
        const char* move;
        float yaw;
    } cases[] = {
        {"Level2", "place Redirector 0 5 90", 90.0f},
        {"Level6", "place Redirector 0 9.8 90", 90.0f},
        {"Level12", "place Thrower -3 4 90", 90.0f},
        {"Level12", "place Redirector 1.75 4 -90", 270.0f},
        {"Level12", "place Redirector 1.75 4 188", 195.0f},  // to the nearest 15 degrees
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + ": " + c.move);
        const fs::path state = _dir / "aimed.json";
        const RunResult r = RunGame("", Level(c.level, std::string(c.move) + "\nwait 1\ndump-state " +
                                                          state.string() + "\n"));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto placed = Platform::Json::parse(Read(state))["placed"];
        ASSERT_EQ(placed.size(), 1u);
        const float yaw = placed[0]["yaw"].get<float>();
        EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), c.yaw, 0.5f);
    }
}

// Each move is played out before the next command runs, even with no wait after it.
TEST_F(PlayCommandsTest, AMoveIsDoneBeforeTheNextCommandRuns) {
    const fs::path placed = _dir / "placed.json", selected = _dir / "selected.json",
                   removed = _dir / "removed.json", run = _dir / "run.json";
    const RunResult r = RunGame(
        "", Level1("place Jumper 0 5.2\ndump-state " + placed.string() + "\nselect 0 5.2\ndump-state " +
                   selected.string() + "\nremove\ndump-state " + removed.string() +
                   "\nplace Jumper 0 5.2\nrun\ndump-state " + run.string() + "\nquit\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Platform::Json::parse(Read(placed))["placed"].size(), 1u);
    EXPECT_EQ(Platform::Json::parse(Read(selected))["placer"]["selected"], 0);
    EXPECT_EQ(Platform::Json::parse(Read(removed))["placed"].size(), 0u);
    const auto last = Platform::Json::parse(Read(run));
    EXPECT_EQ(last["placed"].size(), 1u);
    EXPECT_EQ(last["run"]["IsRunStarted"], true);
}

// A tap just before quit or the end of the script still lands, so a tap of no such button is an error.
TEST_F(PlayCommandsTest, ATapBeforeQuitOrTheEndStillLands) {
    for (const char* last : {"quit\n", ""}) {
        SCOPED_TRACE(last);
        const RunResult r = RunGame("", Level1(std::string("tap NoSuchButton\n") + last));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("no active UI element is named 'NoSuchButton'"), std::string::npos) << r.err;
    }
}

TEST_F(PlayCommandsTest, ALevelNameCannotReachOutsideTheLevelsFolder) {
    for (const char* name : {"../scenes/Game", "/etc/passwd", "Level1.json/..", ""}) {
        SCOPED_TRACE(name);
        const RunResult r = RunGame("", std::string("--headless --frames 1 --level '") + name + "'");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("--level: expected a level name"), std::string::npos) << r.err;
    }
}

// Level 2's solution is one redirector at (0, 5) turned to +x; three runs gone wrong are on the record.
TEST_F(PlayCommandsTest, AHintShowsTheSolutionsPieceAndAPieceDraggedNearItTakesItsSpot) {
    fs::create_directories(_dir / "data");
    // The saved game is at level 2 (a `--level` run would leave the preferences aside).
    std::ofstream(_dir / "data" / "prefs.json")
        << R"({"ints": {"hintRuns.Level2": 3, "npa": 1}, "floats": {},
               "strings": {"savegame": "{\"_level\":1,\"_levelListedIndex\":1}"}})";
    const fs::path shown = _dir / "shown.json", placed = _dir / "placed.json";
    const RunResult r = RunGame(
        "", "--headless --lang en --assets " WALKERS_ASSETS_DIR " --data-dir " + (_dir / "data").string() +
                " --script " +
                Write("moves.txt", "wait 2\ntap StartButton\nwait 30\nhint\nwait 1\ndump-state " +
                                       shown.string() + "\nplace Redirector 0.3 5.2 90\nwait 1\ndump-state " +
                                       placed.string() + "\nhint\n"));
    // The whole solution is shown: the button is gone, and the second hint is refused.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("hint: refused by the game (no hint button)"), std::string::npos) << r.err;
    const auto a = Platform::Json::parse(Read(shown))["hints"];
    EXPECT_EQ(a["used"], 1);
    EXPECT_EQ(a["pieces"], 1);
    EXPECT_EQ(a["offered"], false);
    ASSERT_EQ(a["ghosts"].size(), 1u);
    EXPECT_EQ(a["ghosts"][0]["kind"], "Redirector");
    EXPECT_EQ(a["ghosts"][0]["shown"], true);
    EXPECT_NEAR(a["ghosts"][0]["yaw"].get<float>(), 90.0f, 0.01f);
    const auto b = Platform::Json::parse(Read(placed));
    ASSERT_EQ(b["placed"].size(), 1u);
    EXPECT_NEAR(b["placed"][0]["position"][0].get<float>(), 0.0f, 1e-3f);
    EXPECT_NEAR(b["placed"][0]["position"][2].get<float>(), 5.0f, 1e-3f);
    EXPECT_EQ(b["hints"]["ghosts"][0]["shown"], false);
    EXPECT_EQ(Platform::Json::parse(Read(_dir / "data" / "prefs.json"))["ints"]["hintsUsed.Level2"], 1);
}

}  // namespace
}  // namespace Walkers::Test
