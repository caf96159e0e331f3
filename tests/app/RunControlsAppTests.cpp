/*
 * Drives the executable headless with scripts of taps, key presses and waits, then checks the JSON
 * states the run left behind. A test builds its script as one string, with Dump adding the lines
 * that save a state. Play or RunGame runs it until it quits, and State parses the saved files only
 * then, so a name given to Dump has to be given to State again. Runs within one test use the same
 * data folder, so preferences carry over from one run to the next, while separate tests share
 * nothing on disk.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ProcessFixture.h"
#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;
using Platform::Json;

// The player's controls of a level, driven through the executable as a finger would: pause, the run's
// fast-forward, undo and clear, and a retry that keeps the plan.
class RunControlsAppTest : public Walkers::Test::ProcessFixture {
protected:
    // Past the consent panel and the start screen of a level played alone, into its planning.
    static constexpr const char* kToPlanning = "wait 5\ntap DeclineButton\nwait 2\ntap StartButton\nwait 10\n";

    // Plays one named level with the given script. Each call overwrites script.txt but keeps the
    // data folder, so a second call in the same test starts with the preferences the first one
    // left.
    Walkers::Test::RunResult Play(const std::string& level, const std::string& script,
                                  const std::string& assets = WALKERS_ASSETS_DIR) {
        // Write runs while the arguments are being put together, so the script file is complete
        // before the game starts.
        return RunGame("", "--headless --lang en --assets " + assets + " --data-dir " + (_dir / "data").string() +
                               " --level " + level + " --script " + Write("script.txt", script));
    }
    // Gives a script line and saves nothing by itself; the state is taken when the run reaches
    // that line. The newline at its end lets the next command follow directly.
    std::string Dump(const std::string& name) { return "dump-state " + (_dir / name).string() + "\n"; }
    // Only useful after the run has ended. Read gives an empty text for a state that was never
    // saved, so check the exit code to tell a failed run from a wrong state.
    Json State(const std::string& name) { return Json::parse(Read(_dir / name)); }

    // A copy of the shipped assets whose Level2 has this energy and palette.
    std::string AssetsWithLevel2(int energy, const Json& palette) {
        // The copy lies in the test's own folder, so the shipped level stays as it is and TearDown
        // removes the changed one. Call this once a test: a second copy onto existing files
        // throws.
        const fs::path assets = _dir / "assets";
        // Without the recursive option only the files at the top would be copied, and the levels
        // folder would be missing.
        fs::copy(WALKERS_ASSETS_DIR, assets, fs::copy_options::recursive);
        Json level = Platform::ReadJsonFile(assets / "levels" / "Level2.json");
        level["level"]["energyNum"] = energy;
        level["level"]["interactableTypes"] = palette;
        // The unnamed stream closes at the end of this statement, so the whole level is on disk
        // before the game reads it.
        std::ofstream(assets / "levels" / "Level2.json") << level.dump(1);
        return assets.string();
    }

    // Compares whole entries, not parts of them, and gives false for an empty list.
    static bool Has(const Json& list, const std::string& name) {
        for (const Json& item : list)
            if (item == name) return true;
        return false;
    }
};

// Gives the file's text unchanged, or an empty string if it can't be opened. The test below adds
// no run command of its own, so the solution has to start the run itself.
std::string Solution(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Plays the same solution twice for the same 400 frames, so the speed is the only difference
// between the run that is still going and the one that has ended.
TEST_F(RunControlsAppTest, FourTimesTheSpeedEndsTheRunInAQuarterOfTheFrames) {
    const std::string solution = Solution(fs::path(WALKERS_ASSETS_DIR) / "levels" / "solutions" / "Level1.txt");
    auto endsWithin = [&](int frames, bool fast) {
        // Two taps go from 1x over 2x to 4x. The 400 frames then cover about 4 * 400 = 1600 frames
        // of play, well over the 900 needed, while at 1x they cover less than half.
        const auto r = Play("Level1", std::string(kToPlanning) + solution + "\n" +
                                          (fast ? "tap FastForwardButton\nwait 1\ntap FastForwardButton\n" : "") +
                                          "wait " + std::to_string(frames) + "\n" + Dump("s.json") + "quit\n");
        // An ASSERT can't be used here, as it returns without a value and this lambda returns a
        // bool.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return State("s.json")["level"]["LevelState"] == "End";
    };
    // Level 1 takes some 15 s of game time: 900 frames at 1x.
    EXPECT_FALSE(endsWithin(400, false));
    EXPECT_TRUE(endsWithin(400, true));
}

TEST_F(RunControlsAppTest, APauseStopsTheRunUnderItsPanelAndResumeOrEscapeGoesOn) {
    // The paused and still states are taken 60 frames apart under the panel, and the resumed one
    // 60 frames after the tap on Resume. Escape is then pressed twice, with a state after each
    // press.
    const std::string script = std::string(kToPlanning) + "run\nwait 120\n" + Dump("before.json") +
                               "tap PauseButton\nwait 60\n" + Dump("paused.json") + "wait 60\n" +
                               Dump("still.json") + "tap ResumeButton\nwait 60\n" + Dump("resumed.json") +
                               "key-press Escape\nwait 5\n" + Dump("escaped.json") + "key-press Escape\nwait 5\n" +
                               Dump("back.json") + "quit\n";
    const auto r = Play("Level1", script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(State("before.json")["paused"], false);
    const Json paused = State("paused.json"), still = State("still.json");
    EXPECT_EQ(paused["paused"], true);
    EXPECT_EQ(paused["timeScale"], 0.0);
    EXPECT_EQ(paused["walkers"], still["walkers"]) << "nothing moves while paused";
    // The panel covers the run: only its own buttons can be pressed.
    EXPECT_EQ(paused["ui"]["buttons"], Json::parse(R"(["PauseSettingsButton", "PauseRestartButton", "SoundButton", "ResumeButton"])"));
    // Looks for each text on its own, so other texts may be on screen too, unlike the buttons
    // above, which must match as a whole list.
    for (const char* text : {"Paused", "Restart", "Sound: on", "Resume"}) EXPECT_TRUE(Has(paused["ui"]["texts"], text)) << text;
    const Json resumed = State("resumed.json");
    EXPECT_EQ(resumed["paused"], false);
    EXPECT_EQ(resumed["timeScale"], 1.0);
    // The counterpart of the check while paused: without it, walkers that never moved at all would
    // pass both.
    EXPECT_NE(resumed["walkers"], still["walkers"]);
    EXPECT_TRUE(Has(resumed["ui"]["buttons"], "PauseButton"));
    // The same key opens the pause and closes it again.
    EXPECT_EQ(State("escaped.json")["paused"], true);
    EXPECT_EQ(State("back.json")["paused"], false);
}

TEST_F(RunControlsAppTest, TheSoundSettingIsKeptAndShownOnThePanel) {
    const std::string script = std::string(kToPlanning) + "tap PauseButton\nwait 5\ntap SoundButton\nwait 5\n" +
                               Dump("off.json") + "quit\n";
    // Calls RunGame directly, as Play would name a level. Both runs here pass the same data
    // folder, which is what carries the setting over.
    const auto r = RunGame("", "--headless --lang en --data-dir " + (_dir / "data").string() + " --script " +
                                   Write("script.txt", script));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json off = State("off.json");
    EXPECT_EQ(off["sound"], false);
    EXPECT_TRUE(Has(off["ui"]["texts"], "Sound: off"));
    // The state shows the setting as a boolean, but the preferences store it as an integer, 0 for
    // off.
    const Json prefs = Platform::ReadJsonFile(_dir / "data" / "prefs.json");
    EXPECT_EQ(prefs["ints"]["sound"], 0);
    // The next start is as silent.
    const auto again = RunGame("", "--headless --lang en --data-dir " + (_dir / "data").string() + " --script " +
                                       Write("again.txt", "wait 5\n" + Dump("again.json") + "quit\n"));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // The second script never touches the sound button, so the value can only come from what the
    // first run stored.
    EXPECT_EQ(State("again.json")["sound"], false);
}

// A retry, from the fail screen or from the pause panel during the run, is back in planning at once with
// the same pieces where they were and their energy spent: one piece moved, and the level is won.
TEST_F(RunControlsAppTest, ARetryGoesBackToPlanningWithThePlanKept) {
    // Each restart is a piece of script put in right after the run command. The first waits for
    // the level to be lost, the second breaks into the run after 60 frames.
    struct Case {
        const char* name;
        const char* restart;
    } cases[] = {
        {"after a fail", "wait-time 60\ntap RestartButton\n"},
        {"from the pause panel", "wait 60\ntap PauseButton\nwait 5\ntap PauseRestartButton\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A jumper too early: every walker drowns.
        const std::string script = std::string(kToPlanning) + "place Jumper 0 1\nwait 2\n" + Dump("plan.json") +
                                   "run\n" + c.restart + "wait 30\n" + Dump("retry.json") +
                                   "select 0 1\nremove\nplace Jumper 0 5.2\nwait 2\nrun\nwait-time 60\n" +
                                   Dump("won.json") + "quit\n";
        const auto r = Play("Level1", script);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The plan is saved before the run and compared with the state after the retry. The script
        // then selects the piece at 0 1 to move it, so the win also depends on the piece really
        // being there.
        const Json plan = State("plan.json"), retry = State("retry.json");
        EXPECT_EQ(retry["ui"]["screen"], "UIScreenGameplay");
        EXPECT_EQ(retry["level"]["LevelState"], "Started");
        EXPECT_EQ(retry["run"]["IsRunStarted"], false);
        EXPECT_EQ(retry["paused"], false);
        EXPECT_EQ(retry["timeScale"], 1.0);
        EXPECT_EQ(retry["placed"], plan["placed"]);
        // Equal energy means the retry neither gave back the cost of the kept piece nor charged it
        // again.
        EXPECT_EQ(retry["run"]["energy"], plan["run"]["energy"]);
        EXPECT_EQ(retry["gameplay"]["IsRestartedLevel"], true);
        const Json won = State("won.json");
        EXPECT_EQ(won["run"]["stars"], 3);
    }
}

// A piece used up in the run (a hammer a walker took) comes back with the rest on a retry, from every
// restart, and its energy stays spent.
TEST_F(RunControlsAppTest, ARetryPutsBackUsedPiecesToo) {
    struct Case {
        const char* name;
        const char* restart;
    } cases[] = {
        {"the run's restart button", "tap RestartRunButton\n"},
        {"the pause panel", "tap PauseButton\nwait 5\ntap PauseRestartButton\n"},
        {"the fail screen", "key-down LeftShift\nwait 1\nkey-press S\nwait 1\nkey-up LeftShift\nwait 30\n"
                            "tap RestartButton\n"},
    };
    // The state saved 8 seconds into the run has to show no pieces left; otherwise the retry would
    // only prove that an untouched hammer stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = std::string(kToPlanning) + "place Hammer -0.25 3.5\nwait 2\n" + Dump("plan.json") +
                                   "run\nwait-time 8\n" + Dump("used.json") + c.restart + "wait 30\n" +
                                   Dump("retry.json") + "quit\n";
        const auto r = Play("Level5", script);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Json plan = State("plan.json"), used = State("used.json"), retry = State("retry.json");
        // Makes sure the later comparison with the retry isn't between two empty lists.
        ASSERT_EQ(plan["placed"].size(), 1u);
        EXPECT_EQ(used["placed"], Json::array()) << "the hammer was taken";
        EXPECT_EQ(retry["run"]["IsRunStarted"], false);
        EXPECT_EQ(retry["placed"], plan["placed"]);
        EXPECT_EQ(retry["run"]["energy"], plan["run"]["energy"]);
    }
}

TEST_F(RunControlsAppTest, UndoTakesBackPlacementsRemovalsAndClearOneStepAtATime) {
    // Energy 3 pays for both pieces with one left over, so every step shows in the number: 3 to 1
    // after two placements, 2 after the removal, 1 after its undo, 3 after the clear and 1 after
    // the clear's undo.
    const std::string assets = AssetsWithLevel2(3, Json::array({"Jumper", "Redirector"}));
    const std::string script = std::string(kToPlanning) + "place Jumper 0 2\nwait 2\nplace Redirector 0 5 90\nwait 2\n" +
                               Dump("two.json") + "select 0 2\nremove\nwait 2\n" + Dump("removed.json") +
                               "tap UndoButton\nwait 2\n" + Dump("undone.json") + "tap ClearButton\nwait 10\n" +
                               Dump("cleared.json") + "tap UndoButton\nwait 2\n" + Dump("unclear.json") +
                               "tap UndoButton\nwait 2\n" + Dump("back1.json") + "tap UndoButton\nwait 2\n" +
                               Dump("back2.json") + "quit\n";
    const auto r = Play("Level2", script, assets);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json two = State("two.json");
    // Has to stop the test if it fails, as the first piece is read by index further down.
    ASSERT_EQ(two["placed"].size(), 2u);
    EXPECT_EQ(two["run"]["energy"], 1);
    EXPECT_TRUE(Has(two["ui"]["buttons"], "UndoButton"));
    EXPECT_TRUE(Has(two["ui"]["buttons"], "ClearButton"));
    const Json removed = State("removed.json");
    ASSERT_EQ(removed["placed"].size(), 1u);
    EXPECT_EQ(removed["run"]["energy"], 2);
    // The removed jumper comes back where it stood, paid for again.
    const Json undone = State("undone.json");
    ASSERT_EQ(undone["placed"].size(), 2u);
    EXPECT_EQ(undone["run"]["energy"], 1);
    bool jumperBack = false;
    // Searches the whole list, since the piece that came back need not be in its old position
    // there.
    for (const Json& p : undone["placed"]) jumperBack = jumperBack || p == two["placed"][0];
    EXPECT_TRUE(jumperBack) << undone["placed"].dump();
    const Json cleared = State("cleared.json");
    EXPECT_TRUE(cleared["placed"].empty());
    EXPECT_EQ(cleared["run"]["energy"], 3);
    EXPECT_FALSE(Has(cleared["ui"]["buttons"], "ClearButton")) << "nothing left to clear";
    const Json unclear = State("unclear.json");
    // One undo brings both pieces back, so a clear counts as a single step however many pieces it
    // removed.
    EXPECT_EQ(unclear["placed"].size(), 2u);
    EXPECT_EQ(unclear["run"]["energy"], 1);
    // Then the removal's undo is taken back (the jumper goes again), then the redirector's placement.
    EXPECT_EQ(State("back1.json")["placed"].size(), 1u);
    const Json back2 = State("back2.json");
    EXPECT_TRUE(back2["placed"].empty());
    EXPECT_EQ(back2["run"]["energy"], 3);
}

TEST_F(RunControlsAppTest, TheFirstTimePromptsComeOnceAndAreRemembered) {
    // A player on the second level, whose redirector is aimed.
    fs::create_directories(_dir / "data");
    // Needs the data folder made above, as Write creates no folders. The save is JSON text inside
    // a JSON string, hence the escaped quotes. With npa already set, the script goes straight to
    // the start button.
    Write("data/prefs.json",
          R"({"ints": {"npa": 1}, "floats": {}, "strings": {"savegame": "{\"_level\":1,\"_levelListedIndex\":1}"}})");
    // The hint keeps its last two words together with a no-break space.
    const std::string removeHint = "Tap a placed piece to remove\u00A0it";
    // Plays the same script each time on the same preferences. The tag keeps the states of the two
    // sessions apart.
    auto session = [&](const std::string& tag) {
        const std::string script = "wait 5\ntap StartButton\nwait 10\nplace Redirector 0 5 90\nwait 2\n" +
                                   Dump(tag + "-placed.json") + "run\nwait 30\n" + Dump(tag + "-run.json") + "wait 300\n" +
                                   Dump(tag + "-later.json") + "quit\n";
        const auto r = RunGame("", "--headless --lang en --data-dir " + (_dir / "data").string() + " --script " +
                                       Write("script.txt", script));
        ASSERT_EQ(r.exitCode, 0) << r.err;
    };
    session("first");
    EXPECT_TRUE(Has(State("first-placed.json")["ui"]["texts"], removeHint));
    EXPECT_FALSE(Has(State("first-run.json")["ui"]["texts"], removeHint)) << "nothing is removed in the run";
    EXPECT_FALSE(Has(State("first-later.json")["ui"]["texts"], removeHint));
    const Json prefs = Platform::ReadJsonFile(_dir / "data" / "prefs.json");
    EXPECT_EQ(prefs["ints"]["promptRemoveShown"], 1);
    EXPECT_EQ(prefs["ints"]["promptAimShown"], 1);
    // The first session's preferences are still in place, so the same placement must now bring no
    // hint.
    session("second");
    EXPECT_FALSE(Has(State("second-placed.json")["ui"]["texts"], removeHint));
}

}  // namespace
