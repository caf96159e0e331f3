// Every shipped solution earns the same outcome whatever the length of the shown frames: the game steps
// by its own frame, so a slow device plays slower, never differently.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelPlay.h"
#include "StateDump.h"
#include "platform/data/Json.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"

namespace {

namespace fs = std::filesystem;

constexpr double kSettleSeconds = 6.0;

struct Outcome {
    int stars = 0;
    int reached = 0;
    int dead = 0;
    std::vector<std::vector<float>> walkers;
};

// The level's end as dump-state shows it.
Outcome PlayAt(const fs::path& assets, const std::string& solution, const std::string& source, float frameTime) {
    Walkers::LevelSession session(assets, 1, true, false);
    session.SetFrameTime(frameTime);
    const Walkers::PlayOutcome played = session.Play(solution, source);
    EXPECT_TRUE(played.ended) << source << " at " << frameTime << " s: the level did not end";
    EXPECT_EQ(played.refusals, 0) << source << " at " << frameTime << " s";
    // The end is seen at the close of a shown frame, later in a long one; the walkers are compared once they
    // have settled (the reached dancing on their spots, the drowned gone).
    Platform::Engine& engine = Platform::Engine::Current();
    const double settled = Platform::Time::GameTimeExact() + kSettleSeconds;
    while (Platform::Time::GameTimeExact() < settled) engine.Advance(frameTime);
    const Platform::Json state = Walkers::DumpState();
    Outcome o;
    if (state["run"].is_object()) {
        o.stars = state["run"]["stars"].get<int>();
        o.reached = state["run"]["ReachedNum"].get<int>();
        o.dead = state["run"]["DeadNum"].get<int>();
    }
    for (const auto& w : state["walkers"]) o.walkers.push_back(w["position"].get<std::vector<float>>());
    return o;
}

struct Listed {
    std::string name;  // "Level 3"
    std::string file;  // "levels/Level3.json"
};

std::vector<Listed> ListedLevels() {
    std::vector<Listed> levels;
    const Platform::Json settings =
        Platform::ReadJsonFile(fs::path(WALKERS_ASSETS_DIR) / "HC_Settings" / "GameplaySettings.json");
    for (auto it = settings["levels"].begin(); it != settings["levels"].end(); ++it)
        levels.push_back({it.key(), it.value().get<std::string>()});
    return levels;
}

void PrintTo(const Listed& level, std::ostream* out) {
    *out << level.file;
}

class FrameRateOutcome : public testing::TestWithParam<Listed> {};

TEST_P(FrameRateOutcome, SolutionEndsAlikeAtAnyFrameTime) {
    const fs::path assets = WALKERS_ASSETS_DIR;
    const std::string file = GetParam().file;
    const fs::path solutionPath = Walkers::SolutionPath(assets, file);
    std::ifstream in(solutionPath);
    ASSERT_TRUE(in) << solutionPath;
    std::stringstream solution;
    solution << in.rdbuf();
    Walkers::ScratchDir scratch("walkers-frame-rate");
    Walkers::MakeSingleLevelAssets(assets, GetParam().name, file, scratch.path());

    const Outcome base = PlayAt(scratch.path(), solution.str(), solutionPath.string(), 1.0f / 60.0f);
    for (const float frameTime : {1.0f / 20.0f, 1.0f / 8.0f}) {
        SCOPED_TRACE(testing::Message() << "frame time " << frameTime << " s");
        const Outcome o = PlayAt(scratch.path(), solution.str(), solutionPath.string(), frameTime);
        EXPECT_EQ(o.stars, base.stars);
        EXPECT_EQ(o.reached, base.reached);
        EXPECT_EQ(o.dead, base.dead);
        // The same steps in the same order: the same positions, to the bit.
        EXPECT_EQ(o.walkers, base.walkers);
    }
}

// One test a listed level, named by its file, so ctest runs them side by side.
INSTANTIATE_TEST_SUITE_P(Shipped, FrameRateOutcome, testing::ValuesIn(ListedLevels()),
                         [](const testing::TestParamInfo<Listed>& info) {
                             return fs::path(info.param.file).stem().string();
                         });

}  // namespace
