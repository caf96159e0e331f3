// Every shipped level played headless with its reference solution, as `walkers --check-levels` plays it:
// prints one "level <name>: <frames> frames, <ms> ms a frame (median of 3), <s> stars" line each.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "LevelPlay.h"
#include "platform/data/Json.h"

int main() {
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
        for (int run = 0; run < 3; ++run) {
            outcome = Walkers::PlayLevel(scratch.path(), solution.str(), file);
            perFrame.push_back(outcome.seconds * 1000.0 / std::max(1, outcome.frames));
        }
        std::sort(perFrame.begin(), perFrame.end());
        std::printf("level %s: %d frames, %.3f ms a frame (median of 3), %d stars\n", it.key().c_str(),
                    outcome.frames, perFrame[1], outcome.stars);
    }
    return 0;
}
