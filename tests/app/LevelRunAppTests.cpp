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
    level["components"][1]["interactableTypes"] = {1, 0};
    Write("assets/levels/Broken.json", level.dump());
    const auto r = RunGame("", "--headless --lang en --assets " + assets.string() + " --data-dir " +
                                   (_dir / "data").string() + " --level Broken --frames 30");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("levels/Broken.json: /components/1/interactableTypes/1: None"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Exception in"), std::string::npos) << r.err;
}

TEST_F(LevelRunAppTest, ALevelNameThatLeavesTheLevelsFolderIsRefused) {
    for (const char* name : {"../scenes/Game", "/etc/passwd", "fixtures//Walk", ""}) {
        SCOPED_TRACE(name);
        const auto r = PlayLevel(std::string("'") + name + "'", "quit\n");
        EXPECT_EQ(r.exitCode, 2);
    }
    const auto missing = PlayLevel("NoSuchLevel", "quit\n");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("levels/NoSuchLevel.json"), std::string::npos) << missing.err;
}

}  // namespace
