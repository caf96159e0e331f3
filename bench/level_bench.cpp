// Plays levels headless as a player would after pressing run, and prints how much faster than real time
// they simulate: the playground (every kind of interactable, to its end) and a crowd arena with 20 and then
// 200 walkers bouncing between walls, whose per-walker cost must stay flat.
//
//   level <name>: <sim> s simulated in <wall> s, <ratio>x real time
//   level <name> solution: <frames> frames, <ms> ms a frame (median of 3), <s> stars
//   level speed min: <ratio>x real time      (over the typical levels: the playground and the shipped ones)
//   walker cost 200/20: <ratio>              (physics and update cost per walker, 200 over 20)

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "support/Bench.h"
#include "LevelPlay.h"
#include "platform/data/Json.h"
#include "level_run/GameLevel.h"
#include "level_run/LevelStatusController.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/loop/Random.h"
#include "platform/services/PlayerPrefs.h"
#include "progression/Gameplay.h"

namespace {

using Bench::Clock;
using Hypercasual::Template::GameplaySystem::GameLevel;
using Hypercasual::Template::GameplaySystem::Gameplay;

constexpr float kFrame = 1.0f / 60.0f;

struct Result {
    double simulated = 0.0;
    double wall = 0.0;
    int walkers = 0;
};

// Loads the level, presses run, lets `warmupSeconds` pass (the spawners release the crowd), then measures
// `seconds` of play or until the level ends.
Result Play(const std::string& level, float warmupSeconds, float seconds, bool untilEnd) {
    Platform::Random::InitState(1);
    Platform::PlayerPrefs::OpenInMemory();
    Result result;
    {
        Platform::Engine engine(
            {.assetsRoot = WALKERS_ASSETS_DIR, .logSink = [](Platform::Log::Level, std::string_view) {}});
        Hypercasual::Template::RegisterGameTypes(engine.types());
        Gameplay::SetLevelOverride("levels/" + level + ".json");
        engine.LoadSceneNow(0);
        engine.Frame(kFrame);
        GameLevel::Instance()->StartRun();
        const int warmup = static_cast<int>(warmupSeconds / kFrame);
        for (int i = 0; i < warmup; ++i) engine.Frame(kFrame);
        auto* parent = GameLevel::Instance()->CharactersParent();
        result.walkers = static_cast<int>(parent->childCount());
        const int frames = static_cast<int>(seconds / kFrame);
        const auto start = Clock::now();
        int run = 0;
        for (; run < frames; ++run) {
            engine.Frame(kFrame);
            if (untilEnd && GameLevel::Instance()->StatusController()->LeftNum() == 0) break;
        }
        result.wall = std::chrono::duration<double>(Clock::now() - start).count();
        result.simulated = run * static_cast<double>(kFrame);
        engine.Shutdown();
    }
    Platform::PlayerPrefs::Close();
    Gameplay::SetLevelOverride("");
    return result;
}

double Report(const std::string& name, const Result& r) {
    const double ratio = r.simulated / r.wall;
    std::printf("level %s: %.1f s simulated in %.3f s, %.0fx real time\n", name.c_str(), r.simulated, r.wall,
                ratio);
    return ratio;
}

// Every shipped level played with its reference solution, as `walkers --check-levels` plays it: the moves,
// the run and the walkers to the level's end. Gives each one's speed against real time.
void ShippedSolutions(std::vector<double>& speeds) {
    namespace fs = std::filesystem;
    const fs::path assets = WALKERS_ASSETS_DIR;
    const Platform::Json settings = Platform::ReadJsonFile(assets / "HC_Settings" / "GameplaySettings.json");
    for (auto it = settings["levels"].begin(); it != settings["levels"].end(); ++it) {
        const std::string file = it.value().get<std::string>();
        std::ifstream in(Walkers::SolutionPath(assets, file));
        std::stringstream solution;
        solution << in.rdbuf();
        Walkers::ScratchDir scratch("walkers-bench");
        Walkers::MakeSingleLevelAssets(assets, it.key(), file, scratch.path());
        std::vector<double> perFrame;
        Walkers::PlayOutcome outcome;
        const int runs = Bench::Runs(3, 1);
        for (int run = 0; run < runs; ++run) {
            outcome = Walkers::PlayLevel(scratch.path(), solution.str(), file);
            perFrame.push_back(outcome.seconds * 1000.0 / std::max(1, outcome.frames));
        }
        const double median = Bench::Median(perFrame);
        std::printf("level %s solution: %d frames, %.3f ms a frame (median of %d), %d stars\n", it.key().c_str(),
                    outcome.frames, median, runs, outcome.stars);
        speeds.push_back(1000.0 * static_cast<double>(kFrame) / median);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Bench::Init(argc, argv);
    // Typical levels, played from the run button to their end; the minimum is over these.
    std::vector<double> speeds;
    speeds.push_back(Report("Playground", Play("Playground", 0.0f, Bench::Seconds(60.0f), true)));
    ShippedSolutions(speeds);
    std::printf("level speed min: %.0fx real time\n", *std::min_element(speeds.begin(), speeds.end()));
    // The stress arena, measured once every walker is out.
    const Result crowd20 = Play("fixtures/Crowd20", 2.0f, Bench::Seconds(20.0f), false);
    const Result crowd200 = Play("fixtures/Crowd200", 6.5f, Bench::Seconds(20.0f), false);
    Report("Crowd" + std::to_string(crowd20.walkers), crowd20);
    Report("Crowd" + std::to_string(crowd200.walkers), crowd200);
    const double perWalker20 = crowd20.wall / crowd20.simulated / crowd20.walkers;
    const double perWalker200 = crowd200.wall / crowd200.simulated / crowd200.walkers;
    std::printf("walker cost 200/20: %.2f\n", perWalker200 / perWalker20);
    return 0;
}
