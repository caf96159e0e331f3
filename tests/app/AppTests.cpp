#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/data/Json.h"

// The `walkers` executable end to end: command line, script, preferences on disk, log lines.
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode;
    std::string out;
    std::string err;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        _dir = fs::temp_directory_path() / ("walkers-app-" + std::to_string(rd()));
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(_dir / name) << text;
        return (_dir / name).string();
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    RunResult Run(const std::string& args) {
        const fs::path out = _dir / "stdout.txt", err = _dir / "stderr.txt";
        const std::string cmd =
            std::string(WALKERS_BINARY) + " " + args + " >" + out.string() + " 2>" + err.string();
        const int status = std::system(cmd.c_str());
        return {WEXITSTATUS(status), Read(out), Read(err)};
    }
    std::string Headless(const std::string& script, const std::string& file = "script.txt") {
        return "--headless --assets " WALKERS_ASSETS_DIR " --data-dir " + (_dir / "data").string() +
               " --script " + Write(file, script);
    }

    fs::path _dir;
};

TEST_F(AppTest, CompletingTheLevelByCheatLeavesTheExactRecordOnDisk) {
    const RunResult r = Run(Headless("wait 2\nkey-down LeftShift\nwait 1\nkey-press W\nwait 2\ndump-state " +
                                     (_dir / "state.json").string() + "\nquit\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "Common init\n"
              "Loading scriptable - HC_Settings/CommonSettings\n"
              "Game Analytics init\n"
              "FB init\n"
              "Progression - No savefile found, created new\n"
              "Loading scriptable - HC_Settings/GameplaySettings\n"
              "Loading scriptable - HC_Settings/UISettings\n"
              "Progression - Save completed\n"    // the completion
              "Progression - Save completed\n");  // the end of the session
    const Platform::Json prefs = Platform::Json::parse(Read(_dir / "data" / "prefs.json"));
    EXPECT_EQ(prefs["strings"]["savegame"],
              R"({"_level":1,"_levelListedIndex":1,"_money":0,"_skipAds":0,"_ratedGame":false})");
    const Platform::Json state = Platform::Json::parse(Read(_dir / "state.json"));
    EXPECT_EQ(state["level"]["LevelState"], "End");
    EXPECT_EQ(state["gameplay"]["DisplayingLevelIndex"], 2);
    EXPECT_EQ(state["progression"]["_level"], 1);

    // A second run reads the record back.
    const RunResult again = Run(Headless("wait 1\nquit\n"));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("Progression - Savefile found, loaded"), std::string::npos);
}

TEST_F(AppTest, BadInputStopsWithAnErrorNamingIt) {
    struct Case {
        const char* name;
        std::string args;
        int exitCode;
        std::string mention;
    };
    fs::create_directories(_dir / "bad-assets");
    fs::copy(WALKERS_ASSETS_DIR, _dir / "bad-assets",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(_dir / "bad-assets/HC_Settings/GameplaySettings.json") << R"({"levels": {"a": 5}})";
    const std::string data = " --data-dir " + (_dir / "data").string();
    const Case cases[] = {
        {"unknown option", "--headless --frobnicate", 2, "--frobnicate"},
        {"missing value", "--headless --frames", 2, "--frames"},
        {"bad number", "--headless --frames ten", 2, "ten"},
        {"unknown script command", Headless("wait 1\nfly away\n", "a.txt"), 1,
         "a.txt:2: unknown command 'fly'"},
        {"malformed script line", Headless("key-down Shift\n", "b.txt"), 1,
         "b.txt:1: key-down: unknown key 'Shift'"},
        {"missing script", "--headless --script " + (_dir / "nope.txt").string() + data, 1, "nope.txt"},
        {"malformed settings asset",
         "--headless --frames 2 --assets " + (_dir / "bad-assets").string() + data, 1,
         "GameplaySettings.json: /levels/a: expected an asset path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    }
}

TEST_F(AppTest, HelpAndVersion) {
    EXPECT_EQ(Run("--help").exitCode, 0);
    const RunResult v = Run("--version");
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.out.rfind("walkers ", 0), 0u);
}

}  // namespace
