#include "LevelPlay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>
#include <vector>

#include "AudioBackend.h"
#include "CommandLine.h"
#include "GameTypes.h"
#include "core/Consent.h"
#include "PlayCommands.h"
#include "level_run/GameLevel.h"
#include "level_run/LevelStatusController.h"
#include "platform/data/Json.h"
#include "platform/input/TouchScriptCommands.h"
#include "platform/loop/Engine.h"
#include "platform/data/FatalError.h"
#include "platform/loop/Random.h"
#include "platform/loop/Script.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/UiScriptCommands.h"
#include "progression/Level.h"
#include "ui/UILevelRoot.h"

#ifndef WALKERS_DEFAULT_ASSETS
#define WALKERS_DEFAULT_ASSETS "assets"
#endif

namespace Walkers {

namespace fs = std::filesystem;
using namespace Hypercasual::Template::GameplaySystem;

ScratchDir::ScratchDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw Platform::FatalError("cannot make a scratch folder in " + pattern);
    _path = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::remove_all(_path, ec);
}

// A name stays inside levels/: no absolute path, no "..", no empty folder, only plain characters.
bool IsLevelName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '_' || c == '-' || c == '.';
            if (!plain) return false;
        }
        start = end + 1;
    }
    return true;
}

void MakeSingleLevelAssets(const fs::path& assets, const std::string& levelName, const std::string& levelFile,
                           const fs::path& scratch) {
    // Copied, not linked: the game follows no link out of its assets folder. The folder is small.
    const fs::path root = fs::absolute(assets);
    fs::copy(root, scratch, fs::copy_options::recursive);
    fs::remove(scratch / "HC_Settings" / "GameplaySettings.json");
    Platform::Json settings = Platform::ReadJsonFile(root / "HC_Settings" / "GameplaySettings.json");
    settings["levels"] = Platform::Json::object();
    settings["levels"][levelName] = levelFile;
    settings["levelsRepeatableIndex"] = 0;
    std::ofstream(scratch / "HC_Settings" / "GameplaySettings.json") << settings.dump(1);
}

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// A level that has not ended after three minutes of play never will (walkers pacing between walls).
constexpr int kMaxFrames = 60 * 180;

}  // namespace

PlayOutcome PlayLevel(const fs::path& assets, const std::string& scriptText, const std::string& source) {
    Platform::Random::InitState(1);
    Platform::Script script;
    PlayCommands play(script);
    play.Register();
    Platform::RegisterTouchScriptCommands(script);
    Platform::RegisterUiScriptCommands(script);
    PlayOutcome outcome;
    play.onRefused = [&](const std::string& move) {
        std::fprintf(stderr, "%s: %s: refused\n", source.c_str(), move.c_str());
    };
    script.LoadText(scriptText, source);

    ScratchDir data("walkers-check-data");
    // The game's own lines would bury the report; errors still reach standard error.
    Platform::Engine engine(
        {.assetsRoot = assets, .logSink = [](Platform::Log::Level level, std::string_view line) {
             if (level == Platform::Log::Level::Error)
                 std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
         }});
    Hypercasual::Template::RegisterGameTypes(engine.types());
    ChooseAudioMixer(engine, true);
    Platform::PlayerPrefs::Open(data.path());
    // The checker has answered the consent panel (no, so no advert covers the level) and presses the start
    // screen's button, as a player does before the first move; a solution holds only the level's moves.
    Hypercasual::Template::Consent::Set(Hypercasual::Template::Consent::kDeclined);
    engine.SetInputSource(&play);
    engine.LoadSceneNow(0);
    engine.Frame(kFrameTime);
    if (Level* level = GameLevel::Instance() ? GameLevel::Instance()->GetLevel() : nullptr) {
        if (auto* root = Hypercasual::Template::UI::UILevelRoot::Of(level); root && level->LevelState() == LevelState::PreStarted)
            root->StartButtonPressed();
    }
    bool scriptDone = false;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        if (!scriptDone && script.Prepare() == Platform::Script::Step::Stop) scriptDone = true;
        engine.Frame(kFrameTime);
        outcome.frames = frame + 1;
        GameLevel* level = GameLevel::Instance();
        if (level && level->GetLevel() && level->GetLevel()->LevelState() == LevelState::End) {
            outcome.ended = true;
            if (level->StatusController()) outcome.stars = level->StatusController()->Stars();
            break;
        }
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.refusals = play.refusals;
    engine.Shutdown();
    Platform::PlayerPrefs::Close();
    return outcome;
}

fs::path SolutionPath(const fs::path& assets, const std::string& levelFile) {
    return assets / "levels" / "solutions" / (fs::path(levelFile).stem().string() + ".txt");
}

namespace {

// The stars a solution is meant to earn: its "# needs K" line.
int NeededStars(const std::string& solution) {
    static const std::regex kNeeds(R"(^\s*#\s*needs\s+([0-3])\b)");
    std::istringstream in(solution);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, kNeeds)) return std::stoi(m[1]);
    }
    return 3;
}

}  // namespace

int CheckLevels(const CommandLine& cl) {
    const fs::path assets = cl.assets.value_or(WALKERS_DEFAULT_ASSETS);
    const Platform::Json settings = Platform::ReadJsonFile(assets / "HC_Settings" / "GameplaySettings.json");
    int checked = 0, shortfalls = 0;
    for (auto it = settings["levels"].begin(); it != settings["levels"].end(); ++it) {
        const std::string name = it.key();
        const std::string file = it.value().get<std::string>();
        const fs::path solutionPath =
            assets / "levels" / "solutions" / (fs::path(file).stem().string() + ".txt");
        std::ifstream in(solutionPath);
        std::stringstream solution;
        solution << in.rdbuf();
        ++checked;
        if (!in) {
            std::printf("%s: no solution at %s\n", name.c_str(), solutionPath.string().c_str());
            std::fflush(stdout);
            ++shortfalls;
            continue;
        }
        const int needs = NeededStars(solution.str());
        ScratchDir scratch("walkers-check");
        MakeSingleLevelAssets(assets, name, file, scratch.path());
        const PlayOutcome solved = PlayLevel(scratch.path(), solution.str(), solutionPath.string());
        const PlayOutcome idle = PlayLevel(scratch.path(), "run\n", name + " (no placement)");
        std::printf("%s: solution %d stars (needs %d), no placement %d stars\n", name.c_str(), solved.stars,
                    needs, idle.stars);
        std::fflush(stdout);
        if (solved.stars < needs || idle.stars > 0 || solved.refusals > 0) ++shortfalls;
    }
    std::printf("levels: %d checked, %d fall short\n", checked, shortfalls);
    return shortfalls > 0 ? 1 : 0;
}

}  // namespace Walkers
