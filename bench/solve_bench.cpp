// How fast the solver plays plans: each shipped level searched for a while on one job and on eight, with
// the speed line of `walkers --solve`, the plans a minute on one core and the scaling from one job to eight
// (8.0 is linear).
//
//   solve <level>: <plans> plans in <s> s, <rate> plans/s on <n> jobs
//   solve <level> one core: <n> plans a minute, <s> s of game time a plan played to its end
//   solve <level> cpu: <ms> ms of processor time a plan on <n> jobs   (the plays and this process)
//   solve scaling 8/1: <ratio>               (over all the levels)
//   solve cpu a plan 8/1: <ratio>            (1.0: no job costs more than alone; on a busy machine the
//                                             wall-clock scaling is bounded by the free cores, not by this)
//   solve memory: <kB> kB kept for <n> plans played (<b> bytes a plan)   (the search's record of what it
//                                             played, after 10 thousand to 4 million plans: bounded at 8 MiB)

#include <cstdio>

#include <malloc.h>

#include <sys/resource.h>
#include <algorithm>
#include <string>
#include <vector>

#include "LevelPlay.h"
#include "Solver.h"
#include "platform/data/Json.h"
#include "support/Bench.h"

namespace {

// Processor seconds used so far by this process and the plays it forked.
double CpuSeconds() {
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(who, &u);
        total += static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                 static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

}  // namespace

// The heap the played-plan record of a search holds once `plans` plans have been played.
std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;  // large blocks are mapped on their own
}

void MemoryFigures() {
    for (const long long plans : {10'000LL, 100'000LL, 1'000'000LL, 4'000'000LL}) {
        const std::size_t before = HeapInUse();
        {
            Walkers::PlayedPlans played;
            for (long long i = 0; i < plans; ++i)
                played.Insert({{1, static_cast<int>(i % 1000), static_cast<int>(i / 1000), 0}}, i % 9 == 0);
            const std::size_t held = HeapInUse() - before;
            std::printf("solve memory: %.0f kB kept for %lld plans played (%.1f bytes a plan)\n", held / 1024.0,
                        plans, static_cast<double>(held) / static_cast<double>(plans));
        }
    }
}

int main(int argc, char** argv) {
    Bench::Init(argc, argv);
    MemoryFigures();
    namespace fs = std::filesystem;
    const fs::path assets = WALKERS_ASSETS_DIR;
    const Platform::Json settings = Platform::ReadJsonFile(assets / "HC_Settings" / "GameplaySettings.json");
    const double seconds = Bench::ShortMode() ? 1.0 : 10.0;
    const int many = Bench::ShortMode() ? 2 : 8;
    double plansOne = 0, plansMany = 0, timeOne = 0, timeMany = 0, cpuOne = 0, cpuMany = 0;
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
            const double cpuBefore = CpuSeconds();
            const Walkers::SolveReport r = Walkers::Solve(scratch.path(), options);
            const double cpu = CpuSeconds() - cpuBefore;
            std::printf("solve %s: %lld plans in %.1f s, %.1f plans/s on %d jobs%s\n", it.key().c_str(), r.plans,
                        r.seconds, static_cast<double>(r.plans) / r.seconds, r.jobs,
                        r.exhausted ? " (every plan worth trying played)" : "");
            std::printf("solve %s cpu: %.1f ms of processor time a plan on %d jobs\n", it.key().c_str(),
                        1000.0 * cpu / static_cast<double>(std::max(1LL, r.plans)), r.jobs);
            (jobs == 1 ? cpuOne : cpuMany) += cpu;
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
    if (plansOne > 0 && plansMany > 0)
        std::printf("solve cpu a plan %d/1: %.2f\n", many, (cpuMany / plansMany) / (cpuOne / plansOne));
    return 0;
}
