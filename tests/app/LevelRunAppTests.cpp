/*
 * Plays single levels and the demo script with the built game, then checks exit codes, error text
 * and the JSON state the scripts dump. PlayLevel() starts one level with a script; tests that need
 * another assets folder or environment call RunGame() directly. A level started by name saves no
 * progress, while the demo moves through the normal progression.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "app/ProcessFixture.h"
#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;

class LevelRunAppTest : public Walkers::Test::ProcessFixture {
protected:
    Walkers::Test::RunResult PlayLevel(const std::string& level, const std::string& script) {
        return RunGame("", "--headless --lang en --assets " WALKERS_ASSETS_DIR " --data-dir " +
                               (_dir / "data").string() + " --level " + level + " --script " +
                               Write("script.txt", script));
    }
};

TEST_F(LevelRunAppTest, APlayedLevelReportsItsRunAndWalkersAndSavesNoProgress) {
    const std::string state = (_dir / "state.json").string();
    // Two dumps catch one run at different times. The first, 90 after the run starts, shows the
    // walker alive and on the floor; the second, 400 later, shows it counted as reached, with
    // three stars.
    const auto r = PlayLevel("fixtures/Walk", "wait 5\ntap AcceptButton\nwait 2\ntap StartButton\nwait 5\nrun\nwait 90\ndump-state " + state +
                                                  "\nwait 400\ndump-state " + state + ".end\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Platform::Json during = Platform::Json::parse(Read(state));
    EXPECT_EQ(during["run"]["IsRunStarted"], true);
    EXPECT_EQ(during["run"]["CharactersNum"], 1);
    EXPECT_EQ(during["run"]["LeftNum"], 1);
    ASSERT_EQ(during["walkers"].size(), 1u);
    EXPECT_EQ(during["walkers"][0]["IsOnFloor"], true);
    EXPECT_EQ(during["walkers"][0]["dead"], false);
    EXPECT_EQ(during["walkers"][0]["direction"], Platform::Json::parse("[0.0, 0.0, 1.0]"));
    const Platform::Json end = Platform::Json::parse(Read(state + ".end"));
    EXPECT_EQ(end["run"]["ReachedNum"], 1);
    EXPECT_EQ(end["run"]["stars"], 3);
    EXPECT_EQ(end["level"]["LevelState"], "End");
    EXPECT_FALSE(fs::exists(_dir / "data" / "prefs.json"));
}

// Such a palette threw in the level's Start: the error was only logged, play went on with a broken palette
// and the run ended 0.
TEST_F(LevelRunAppTest, ALevelWithNoneInItsPaletteStopsTheRunWithExitOneNamingFileAndPath) {
    const fs::path assets = _dir / "assets";
    fs::copy(WALKERS_ASSETS_DIR, assets, fs::copy_options::recursive);
    Platform::Json level = Platform::ReadJsonFile(assets / "levels" / "Level1.json");
    // Jumper is valid and None comes second, so the error path must end in index 1.
    level["level"]["interactableTypes"] = {"Jumper", "None"};
    // The path is relative to the test's folder, so the broken level lands in the copied assets
    // and the authored ones stay as they are.
    Write("assets/levels/Broken.json", level.dump());
    const auto r = RunGame("", "--headless --lang en --assets " + assets.string() + " --data-dir " +
                                   (_dir / "data").string() + " --level Broken --frames 30");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("levels/Broken.json: /level/interactableTypes/1: None"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Exception in"), std::string::npos) << r.err;
}

TEST_F(LevelRunAppTest, ALevelNameThatLeavesTheLevelsFolderIsRefused) {
    for (const char* name : {"../scenes/Game", "/etc/passwd", "fixtures//Walk", ""}) {
        SCOPED_TRACE(name);
        // The single quotes are for the shell: without them the empty name would vanish and
        // --level would take --script as its value.
        const auto r = PlayLevel(std::string("'") + name + "'", "quit\n");
        EXPECT_EQ(r.exitCode, 2);
    }
    // A well-formed name with no level behind it is a different failure: exit code 1 for an asset
    // that can't be loaded, not 2 for a bad argument.
    const auto missing = PlayLevel("NoSuchLevel", "quit\n");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("levels/NoSuchLevel.json"), std::string::npos) << missing.err;
}

}  // namespace

namespace {

class DemoAppTest : public Walkers::Test::ProcessFixture {};

// What scripts/run.sh plays without a display: the demo wins its three levels as a player would, in the
// folder it is given, and writes its state beside itself rather than into the player's folder.
TEST_F(DemoAppTest, TheDemoWinsTheFirstThreeLevelsInItsOwnFolder) {
    const fs::path data = _dir / "demo";
    fs::create_directories(data);
    // XDG_DATA_HOME is empty and HOME names a folder that doesn't exist yet, so a write to the
    // default data folder would create it and fail the last check.
    const auto r = RunGame("cd " + data.string() + " && HOME=" + (_dir / "home").string() + " XDG_DATA_HOME= ",
                           "--headless --lang en --assets " WALKERS_ASSETS_DIR " --data-dir " + data.string() +
                               " --script " WALKERS_ASSETS_DIR "/scripts/demo.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Platform::Json state = Platform::Json::parse(Read(data / "demo-state.json"));
    EXPECT_EQ(state["progression"]["_level"], 3);
    EXPECT_EQ(state["progression"]["_money"], 9) << "three stars each";
    EXPECT_FALSE(fs::exists(_dir / "home")) << "nothing reaches the default data folder";
}

}  // namespace
