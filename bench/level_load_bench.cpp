// Loads levels of 10,000, 20,000 and 40,000 blocks (floors and walls in a grid, on top of the first shipped
// level) as the session does, and prints where the time goes; loading must stay linear in the blocks.
//
//   level load blocks=<n>: <ms> ms (read <ms>, build <ms>, first frame <ms>), <us> us a block
//
// Times are this thread's processor time, the best of five loads.
//   level load scaling 40000/20000: <ratio>      (2.0 is linear)
//
// The 40,000-block level is past the level limit: it is built directly, not through the session's check.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "support/Bench.h"
#include "level_run/GameLevel.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Json.h"
#include "platform/data/Template.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/loop/Random.h"
#include "platform/services/PlayerPrefs.h"
#include "progression/Gameplay.h"

namespace {

namespace fs = std::filesystem;
// Processor time of this thread: other work on a busy machine (builds beside it) weighs far less on it than
// on the wall clock.
struct Clock {
    using time_point = std::chrono::duration<double>;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
    }
};
using Hypercasual::Template::GameplaySystem::Gameplay;

constexpr float kFrame = 1.0f / 60.0f;

double Ms(Clock::time_point from, Clock::time_point to) {
    return (to - from).count() * 1000.0;
}

// Level 1 with `blocks` more floors and walls in a grid beside it.
std::string BigLevel(const fs::path& assets, int blocks) {
    Platform::Json level = Platform::ReadJsonFile(assets / "levels" / "Level1.json");
    Platform::Json grid = Platform::Json::array();
    const int side = static_cast<int>(std::ceil(std::sqrt(blocks)));
    for (int i = 0; i < blocks; ++i) {
        const float x = 20.0f + static_cast<float>(i % side) * 1.5f;
        const float z = static_cast<float>(i / side) * 1.5f;
        const bool wall = i % 2 == 1;
        grid.push_back({{"template", wall ? "templates/blocks/Wall.json" : "templates/blocks/Floor.json"},
                        {"position", {x, wall ? 0.3f : -0.25f, z}},
                        {"scale", {1, wall ? 0.6f : 0.5f, 1}}});
    }
    level["children"].push_back({{"name", "Grid"}, {"children", grid}});
    const std::string path = "levels/Big" + std::to_string(blocks) + ".json";
    std::ofstream(assets / path) << level.dump();
    return path;
}

struct Timing {
    double read = 0, build = 0, frame = 0;
    double total() const { return read + build + frame; }
};

Timing Load(const fs::path& assets, const std::string& path) {
    Platform::Random::InitState(1);
    Platform::PlayerPrefs::OpenInMemory();
    Timing t;
    {
        Platform::Engine engine({.assetsRoot = assets, .logSink = [](Platform::Log::Level, std::string_view) {}});
        Hypercasual::Template::RegisterGameTypes(engine.types());
        // The session with a small level, so the big one meets a session as it would in play.
        Gameplay::SetLevelOverride("levels/Level1.json");
        engine.LoadSceneNow(0);
        engine.Frame(kFrame);
        Platform::Transform* parent = &Gameplay::Instance()->transform();
        Platform::DestroyImmediate(&Gameplay::Instance()->CurrentLevel()->gameObject());
        const auto start = Clock::now();
        const Platform::Template* level = engine.assets().Load<Platform::Template>(path);
        const auto read = Clock::now();
        Platform::Instantiate(*level, parent);
        const auto built = Clock::now();
        engine.Frame(kFrame);
        const auto framed = Clock::now();
        t = {Ms(start, read), Ms(read, built), Ms(built, framed)};
        engine.Shutdown();
    }
    Platform::PlayerPrefs::Close();
    Gameplay::SetLevelOverride("");
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    Bench::Init(argc, argv);
    char pattern[] = "/tmp/walkers-load-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path scratch = pattern;
    const fs::path assets = scratch / "assets";
    fs::copy(WALKERS_ASSETS_DIR, assets, fs::copy_options::recursive);
    std::vector<double> totals;
    // The short run proves the bench works on small levels; the figures need the big ones.
    const std::vector<int> sizes =
        Bench::ShortMode() ? std::vector<int>{500, 1000, 2000} : std::vector<int>{10000, 20000, 40000};
    for (const int blocks : sizes) {
        const std::string path = BigLevel(assets, blocks);
        std::vector<Timing> runs;
        for (int i = 0; i < Bench::Runs(5, 1); ++i) runs.push_back(Load(assets, path));
        std::sort(runs.begin(), runs.end(), [](const Timing& a, const Timing& b) { return a.total() < b.total(); });
        const Timing& best = runs[0];
        std::printf("level load blocks=%d: %.0f ms (read %.0f, build %.0f, first frame %.0f), %.1f us a block\n",
                    blocks, best.total(), best.read, best.build, best.frame,
                    1000.0 * best.total() / blocks);
        std::fflush(stdout);
        totals.push_back(best.total());
    }
    std::printf("level load scaling %d/%d: %.2f\n", sizes[2], sizes[1], totals[2] / totals[1]);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return 0;
}
