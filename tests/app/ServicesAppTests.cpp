/*
 * Runs the executable with its services on and checks what they leave behind: the adverts in the
 * saved state, and the analytics and social events as files of one JSON value a line in the data
 * folder. Every run starts from preferences written beforehand, with npa set to 0, so no script
 * has to answer the consent panel. The files are read only after the game has quit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProcessFixture.h"
#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;
using Walkers::Test::RunResult;

// The executable with the services on: consent given in the preferences, the level completed by cheat keys.
class ServicesAppTest : public Walkers::Test::ProcessFixture {
protected:
    // The text in env goes directly in front of the executable's path in the shell command, so it
    // must be empty or end with a space.
    RunResult Play(const std::string& env = "") {
        fs::create_directories(_dir / "data");
        std::ofstream(_dir / "data" / "prefs.json") << R"({"ints": {"npa": 0}, "floats": {}, "strings": {}})";
        // Shift goes down a frame before W and is let go after it, so the two count as one key
        // combination. The state is saved only after the win.
        const std::string script = Write("script.txt",
                                         "wait 40\nkey-down LeftShift\nwait 1\nkey-press W\nwait 2\n"
                                         "key-up LeftShift\nwait 2\ndump-state " +
                                             (_dir / "state.json").string() + "\nquit\n");
        return RunGame(env, "--headless --assets " WALKERS_ASSETS_DIR " --data-dir " +
                                (_dir / "data").string() + " --script " + script);
    }
    // Gives the lines in the order they were written, or an empty list if the file doesn't exist,
    // so the caller has to check the count.
    std::vector<Platform::Json> Lines(const std::string& name) {
        std::vector<Platform::Json> lines;
        std::istringstream in(Read(_dir / "data" / name));
        for (std::string line; std::getline(in, line);) lines.push_back(Platform::Json::parse(line));
        return lines;
    }
};

TEST_F(ServicesAppTest, DumpStateShowsTheAdvertsAndAnalyticsReachTheDataFolder) {
    const RunResult r = Play();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Platform::Json ads = Platform::Json::parse(Read(_dir / "state.json"))["ads"];
    EXPECT_EQ(ads["_isInited"], true);
    EXPECT_EQ(ads["_failsNum"], 0);
    EXPECT_EQ(ads["unitId"], "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(ads["IsLoaded"], true);
    EXPECT_EQ(ads["IsShowing"], false);

    std::vector<std::string> events;
    for (const Platform::Json& line : Lines("analytics.jsonl")) {
        EXPECT_TRUE(line["time"].is_string());
        // Joins the event with its id where it has one, as in "design
        // LevelProgression_Completed_0"; an event without an id stays a bare "progression".
        events.push_back(line["event"].get<std::string>() +
                         (line.contains("eventId") ? " " + line["eventId"].get<std::string>() : ""));
    }
    // Compares the whole list, so a missing, extra, repeated or reordered event fails the test.
    EXPECT_EQ(events,
              (std::vector<std::string>{"initialize", "initialize", "design LevelProgression_Completed_0",
                                        "design LevelListed_Completed_0", "progression", "progression",
                                        "resource", "design AnyLevel_Stars_0"}));
    EXPECT_EQ(Lines("social.jsonl").size(), 2u);
}

TEST_F(ServicesAppTest, AnInjectedLoadFailureIsReportedAsAnAnalyticsError) {
    // The single quotes keep the space inside the value, and the space after them separates the
    // setting from the executable. The shell sets the variable for this one run only.
    const RunResult r = Play("WALKERS_ADS_LOAD_FAILURE='No fill' ");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Platform::Json ads = Platform::Json::parse(Read(_dir / "state.json"))["ads"];
    EXPECT_EQ(ads["unitId"], nullptr);
    int errors = 0;
    for (const Platform::Json& line : Lines("analytics.jsonl")) {
        if (line["event"] != "error") continue;
        ++errors;
        EXPECT_EQ(line["severity"], "Error");
        EXPECT_EQ(line["message"], "AdLoadingFail: No fill");
    }
    // The checks in the loop pass if no error was logged at all; the count is what demands exactly
    // one.
    EXPECT_EQ(errors, 1);
}

}  // namespace

namespace {

// Every level start that analytics hears has its end before the next start: a restart during the run or
// the planning ends the level left as a fail (the events have no restart of their own).
TEST_F(ServicesAppTest, EveryLevelStartHasItsEnd) {
    fs::create_directories(_dir / "data");
    std::ofstream(_dir / "data" / "prefs.json") << R"({"ints": {"npa": 0}, "floats": {}, "strings": {}})";
    // Restarts three times: 60 frames into a run, from the pause panel while planning, and from
    // the fail screen that Shift and S bring up in a second run. Play isn't used, as its script is
    // fixed.
    const std::string script = Write("script.txt",
                                     "wait 40\ntap StartButton\nwait 10\ntap RunButton\nwait 60\n"
                                     "tap RestartRunButton\nwait 30\n"
                                     "tap PauseButton\nwait 5\ntap PauseRestartButton\nwait 30\n"
                                     "tap RunButton\nwait 30\nkey-down LeftShift\nwait 1\nkey-press S\nwait 1\n"
                                     "key-up LeftShift\nwait 40\ntap RestartButton\nwait 30\nquit\n");
    const RunResult r = RunGame("", "--headless --assets " WALKERS_ASSETS_DIR " --data-dir " +
                                        (_dir / "data").string() + " --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> levelEvents;
    for (const Platform::Json& line : Lines("analytics.jsonl")) {
        if (!line.contains("eventId")) continue;
        const std::string id = line["eventId"].get<std::string>();
        // Searching backwards from position 0 can only match at the very start, so this keeps ids
        // with that prefix and drops others, such as the LevelListed_ ones.
        if (id.rfind("LevelProgression_", 0) == 0) levelEvents.push_back(id);
    }
    // Three restarts of a started level (during the run, in planning, from the fail screen); the last
    // start is still open when the game quits.
    EXPECT_EQ(levelEvents, (std::vector<std::string>{"LevelProgression_Start_0", "LevelProgression_Fail_0",
                                                     "LevelProgression_Start_0", "LevelProgression_Fail_0",
                                                     "LevelProgression_Start_0", "LevelProgression_Fail_0",
                                                     "LevelProgression_Start_0"}));
}

}  // namespace
