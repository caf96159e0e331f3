// How fast the solver plays plans: each shipped level searched for a while on one job and on eight, with
// the speed line of `walkers --solve`, the plans a minute on one core and the scaling from one job to eight
// (8.0 is linear).
//
//   solve <level>: <plans> plans in <s> s, <rate> plans/s on <n> jobs
//   solve <level> one core: <n> plans a minute, <s> s of game time a plan played to its end
//   solve scaling 8/1: <ratio>               (over all the levels)

#include <cstdio>
#include <string>
#include <vector>

#include "LevelPlay.h"
#include "Solver.h"
#include "platform/data/Json.h"
#include "support/Bench.h"

int main(int argc, char** argv) {
    Bench::Init(argc, argv);
    namespace fs = std::filesystem;
    const fs::path assets = WALKERS_ASSETS_DIR;
    const Platform::Json settings = Platform::ReadJsonFile(assets / "HC_Settings" / "GameplaySettings.json");
    const double seconds = Bench::ShortMode() ? 1.0 : 10.0;
    const int many = Bench::ShortMode() ? 2 : 8;
    double plansOne = 0, plansMany = 0, timeOne = 0, timeMany = 0;
    int levels = 0;
    for (auto it = settings["levels"].begin(); it != settings["levels"].end(); ++it) {
        if (Bench::ShortMode() && levels == 1) break;
        ++levels;
        Walkers::ScratchDir scratch("walkers-solve-bench");
        Walkers::MakeSingleLevelAssets(assets, it.key(), it.value().get<std::string>(), scratch.path());
        for (int jobs : {1, many}) {
            Walkers::SolveOptions options;
            options.seconds = seconds;
            options.jobs = jobs;
            const Walkers::SolveReport r = Walkers::Solve(scratch.path(), options);
            std::printf("solve %s: %lld plans in %.1f s, %.1f plans/s on %d jobs%s\n", it.key().c_str(), r.plans,
                        r.seconds, static_cast<double>(r.plans) / r.seconds, r.jobs,
                        r.exhausted ? " (every plan worth trying played)" : "");
            (jobs == 1 ? plansOne : plansMany) += static_cast<double>(r.plans);
            (jobs == 1 ? timeOne : timeMany) += r.seconds;
            if (jobs == 1 && r.best[0]) {
                const double game = r.best[0]->result.frames / 60.0;
                std::printf("solve %s one core: %.0f plans a minute, %.1f s of game time a plan played to its end\n",
                            it.key().c_str(), 60.0 * static_cast<double>(r.plans) / r.seconds, game);
            }
        }
    }
    if (timeOne > 0 && timeMany > 0 && plansOne > 0)
        std::printf("solve scaling %d/1: %.2f\n", many, (plansMany / timeMany) / (plansOne / timeOne));
    return 0;
}
