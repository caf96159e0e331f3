// Tests that play every shipped level, one test a level so that they run side by side; they are labelled
// `levels` (CMakeLists.txt), so a build can choose to leave them out.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "LevelPlay.h"
#include "LevelVerdicts.h"
#include "app/ProcessFixture.h"
#include "platform/data/Json.h"

namespace Walkers::Test {
namespace {

namespace fs = std::filesystem;
using Platform::Json;

// A listed level: its name in the level list and its file stem ("Level 1", "Level1").
struct ListedLevel {
    std::string name;
    std::string file;
    std::string stem;
};

void PrintTo(const ListedLevel& level, std::ostream* os) {
    *os << level.name;
}

std::vector<ListedLevel> LevelList() {
    const Json settings = Platform::ReadJsonFile(fs::path(WALKERS_ASSETS_DIR) / "HC_Settings" / "GameplaySettings.json");
    std::vector<ListedLevel> levels;
    for (auto it = settings.at("levels").begin(); it != settings.at("levels").end(); ++it) {
        const std::string file = it.value().get<std::string>();
        levels.push_back({it.key(), file, fs::path(file).stem().string()});
    }
    return levels;
}

// Every reference solution's level ("Level1" for levels/solutions/Level1.txt), in name order.
std::vector<std::string> SolvedLevels() {
    std::vector<std::string> stems;
    for (const auto& entry : fs::directory_iterator(fs::path(WALKERS_ASSETS_DIR) / "levels" / "solutions"))
        if (entry.path().extension() == ".txt") stems.push_back(entry.path().stem().string());
    std::sort(stems.begin(), stems.end());
    return stems;
}

// The whole list is checked, one level a test: as many tests as levels, thirty of them.
TEST(ShippedLevelListTest, ListsThirtyLevelsEachWithASolution) {
    const std::vector<ListedLevel> levels = LevelList();
    EXPECT_EQ(levels.size(), 30u);
    for (const ListedLevel& level : levels) {
        SCOPED_TRACE(level.name);
        EXPECT_TRUE(std::regex_match(level.name, std::regex(R"(Level \d+)")));
        EXPECT_TRUE(fs::is_regular_file(SolutionPath(WALKERS_ASSETS_DIR, level.file)));
    }
}

class CheckLevelsLevelTest : public ProcessFixture, public ::testing::WithParamInterface<ListedLevel> {};

// `--check-levels` on the level alone (its own list, as the whole check plays each level anyway), the
// solver on one job as every level's check runs it.
TEST_P(CheckLevelsLevelTest, IsWonByItsSolutionAndLostWithoutPlacing) {
    const ListedLevel& level = GetParam();
    const fs::path assets = _dir / "assets";
    MakeSingleLevelAssets(WALKERS_ASSETS_DIR, level.name, level.file, assets);
    const RunResult r = RunGame("", "--check-levels --seconds 0.5 --jobs 1 --assets " + assets.string());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::regex line(
        R"((Level \d+): solution ([0-3]) stars \(needs ([0-3])\), energy (\d+), (\d+)/(\d+)/(\d+) )"
        R"(reached/dead/total, no placement 0 stars, difficulty ([0-9.]+) \((\d+) of (\d+) plans\)(, .*)?)");
    std::istringstream out(r.out);
    std::string text;
    ASSERT_TRUE(std::getline(out, text)) << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    EXPECT_EQ(m[1], level.name);
    EXPECT_GE(std::stoi(m[2]), std::stoi(m[3]));
    EXPECT_GE(std::stoi(m[4]), 1);
    EXPECT_EQ(std::stoi(m[5]) + std::stoi(m[6]), std::stoi(m[7]));
    EXPECT_LE(std::stoi(m[9]), std::stoi(m[10]));
    // The shipped levels keep a record, so each line has its tolerance, at or above the level's floor.
    const auto record = ReadVerdicts(VerdictsPath(WALKERS_ASSETS_DIR));
    ASSERT_EQ(record.count(level.name), 1u) << "no verdicts recorded for " << level.name;
    std::smatch t;
    ASSERT_TRUE(std::regex_search(text, t, std::regex(R"(, tolerance (\d\.\d\d)(,|$))"))) << text;
    EXPECT_GE(record.at(level.name).tolerance.Share(), record.at(level.name).Floor()) << text;
    // Shown cut to two places.
    const double shown = std::stod(t[1]), share = record.at(level.name).tolerance.Share();
    EXPECT_LE(shown, share + 1e-9);
    EXPECT_GT(shown + 0.01, share);
    ASSERT_TRUE(std::getline(out, text));
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(levels: 1 checked, 0 fall short, [01] flagged)"))) << text;
    EXPECT_FALSE(std::getline(out, text)) << text;
}

INSTANTIATE_TEST_SUITE_P(Levels, CheckLevelsLevelTest, ::testing::ValuesIn(LevelList()),
                         [](const ::testing::TestParamInfo<ListedLevel>& info) { return info.param.stem; });

class FastForwardLevelTest : public ProcessFixture, public ::testing::WithParamInterface<std::string> {};

// The fast-forward simulates whole frames: the shipped solution earns the same stars with the same walkers
// reached and drowned at 2x and 4x as at 1x, and at 4x it is over while 1x is still running.
TEST_P(FastForwardLevelTest, PlaysTheSolutionOutAsAtNormalSpeedOnlySooner) {
    const std::string& level = GetParam();
    const std::string solution = Read(fs::path(WALKERS_ASSETS_DIR) / "levels" / "solutions" / (level + ".txt"));
    // Past the consent panel and the start screen of a level played alone, into its planning.
    const std::string toPlanning = "wait 5\ntap DeclineButton\nwait 2\ntap StartButton\nwait 10\n";
    const auto dump = [&](const std::string& name) { return "dump-state " + (_dir / name).string() + "\n"; };
    Json atSpeed[3];
    int taps = 0;
    for (int speed : {1, 2, 4}) {
        SCOPED_TRACE(speed);
        std::string script = toPlanning + solution + "\nwait 2\n";
        for (int s = 1; s < speed; s *= 2) script += "tap FastForwardButton\nwait 2\n";
        script += dump("early.json") + "wait-time 150\n" + dump("end.json") + "quit\n";
        const auto r = RunGame("", "--headless --lang en --assets " WALKERS_ASSETS_DIR " --data-dir " +
                                       (_dir / "data").string() + " --level " + level + " --script " +
                                       Write("script.txt", script));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Json early = Json::parse(Read(_dir / "early.json"));
        EXPECT_EQ(early["speed"], speed);
        const Json end = Json::parse(Read(_dir / "end.json"));
        ASSERT_EQ(end["level"]["LevelState"], "End");
        EXPECT_EQ(end["speed"], 1) << "a finished level plays its ending at the normal pace";
        atSpeed[taps++] = end["run"];
    }
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(atSpeed[i]["stars"], atSpeed[0]["stars"]);
        EXPECT_EQ(atSpeed[i]["ReachedNum"], atSpeed[0]["ReachedNum"]);
        EXPECT_EQ(atSpeed[i]["DeadNum"], atSpeed[0]["DeadNum"]);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FastForwardLevelTest, ::testing::ValuesIn(SolvedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace Walkers::Test
