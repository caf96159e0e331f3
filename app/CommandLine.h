#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Walkers {

struct CommandLine {
    bool headless = false;
    bool offscreen = false;
    bool help = false;
    bool version = false;
    std::optional<long long> frames;
    /// --frame-time SECONDS: the length of a shown frame in headless and offscreen runs (default 1/60).
    std::optional<float> frameTime;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> lang;
    std::optional<std::uint32_t> seed;
    std::optional<std::filesystem::path> assets;
    /// The window's size (--geometry WxH); unset: a 540x960 portrait window.
    std::optional<std::pair<int, int>> geometry;
    bool fullscreen = false;
    /// --quality TIER: draw at "low", "medium" or "high", or choose from measured frame times ("auto").
    /// Unset: "auto" in a window, "high" offscreen (screenshots do not depend on the machine's load).
    std::optional<std::string> quality;
    /// A scene of the build list by name (--scene NAME) instead of the first one.
    std::optional<std::string> scene;
    /// Plays levels/NAME.json alone (--level NAME), leaving the saved progression alone.
    std::optional<std::string> level;
    /// Plays the level a share code holds (--level-code CODE), as --level plays a file: nothing is saved.
    std::optional<std::string> levelCode;
    /// --share NAME: prints the link that plays levels/NAME.json in the page (index.html#level=CODE).
    std::optional<std::string> share;
    /// --watch: rebuild the level being played when its file or a template it uses is saved.
    bool watch = false;
    /// --check-levels: play every shipped level's reference solution headless and report.
    bool checkLevels = false;
    /// --solve LEVEL: search the plans a player could make for LEVEL and rate it.
    std::optional<std::string> solve;
    /// --seconds S: the solver's time (for --check-levels: per level; 0 leaves the solver out there).
    std::optional<double> seconds;
    /// --jobs N: plays run side by side by the solver; for --check-levels, levels checked side by side.
    std::optional<int> jobs;
    /// --refresh-verdicts (with --check-levels): measure again the verdicts of the levels whose fingerprint
    /// changed and write them into the record.
    bool refreshVerdicts = false;
    /// --plans N: the solver stops after N plans.
    std::optional<long long> plans;
};

/// Whether the run plays one level given on the command line (--level or --level-code), which leaves the
/// player's saved progress alone.
inline bool PlaysOneLevel(const CommandLine& cl) { return cl.level || cl.levelCode; }

/// Parses the arguments (without the program name). Throws std::invalid_argument naming the bad option.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

/// `$XDG_DATA_HOME/walkers`, else `~/.local/share/walkers`.
std::filesystem::path DefaultDataDir();

extern const char* const kUsage;

/// The game's simulated frame, and the shortest and longest `--frame-time` taken.
constexpr float kSimulatedFrameTime = 1.0f / 60.0f;
constexpr double kMaxFrameTime = 1.0;

}  // namespace Walkers
