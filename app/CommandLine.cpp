/*
 * Turns the program's arguments into a CommandLine and throws std::invalid_argument at the first
 * thing wrong with them. One pass from left to right checks each value by itself; rules between
 * options are tested after the pass, so the order on the command line does not matter to them. A
 * value option that was not given leaves its optional empty, and the code that reads it picks the
 * default. The usage text and the default data folder share no state with the parser.
 */
#include "CommandLine.h"

#include <algorithm>
#include "LevelPlay.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/render/RenderQuality.h"

namespace Walkers {

// The defaults quoted here are plain text: the 3 seconds and 1200 plans of --check-levels, for
// one, are set in LevelPlay.cpp, and a change there needs one here.
const char* const kUsage =
    "usage: walkers [--headless | --offscreen] [--frames N] [--script FILE] [--data-dir DIR]\n"
    "               [--lang CODE] [--seed N] [--assets DIR] [--geometry WxH] [--fullscreen]\n"
    "               [--frame-time SECONDS] [--quality TIER] [--scene NAME] [--level NAME | --level-code CODE]\n"
    "               [--watch] [--help] [--version]\n"
    "       walkers --share NAME\n"
    "       walkers --check-levels [--refresh-verdicts] [--seconds S] [--jobs N] [--plans N] [--seed N]\n"
    "                              [--assets DIR]\n"
    "       walkers --solve LEVEL [--seconds S] [--jobs N] [--plans N] [--seed N] [--assets DIR]\n"
    "\n"
    "  --headless       no window, no sound, no drawing; everything else runs\n"
    "  --offscreen      draw into an offscreen surface (screenshots without a display)\n"
    "  --frames N       stop normally after N frames\n"
    "  --frame-time S   headless and offscreen: shown frames of S seconds (1/60 to 1; default 1/60)\n"
    "  --script FILE    drive the run with a script (wait, key-*, mouse-*, dump-state, quit, ...)\n"
    "  --data-dir DIR   where preferences live (default $XDG_DATA_HOME/walkers)\n"
    "  --lang CODE      the device language (en, ru, es, de, ...)\n"
    "  --seed N         seed of the global random generator\n"
    "  --assets DIR     the authored data folder\n"
    "  --geometry WxH   the window's size (default 540x960)\n"
    "  --fullscreen     fill the screen\n"
    "  --quality TIER   draw at low, medium or high, or auto: from measured frame times (the default\n"
    "                   in a window; offscreen runs draw at high)\n"
    "  --scene NAME     open this scene of the build list (e.g. LookAround)\n"
    "  --level NAME     play levels/NAME.json instead of the selected level; saves no progress\n"
    "  --level-code C   play the level a share code holds; saves no progress\n"
    "  --share NAME     print the link that plays levels/NAME.json in the page (index.html#level=CODE)\n"
    "  --watch          rebuild the level when its file or a template it uses is saved\n"
    "  --check-levels   play every shipped level with its reference solution and with none, and run\n"
    "                   the solver on it for --seconds S (default 3; 0: no solver) or --plans N;\n"
    "                   --jobs N levels side by side (default: the cores, at most 8); each level's\n"
    "                   tolerance and shortcut verdicts come from levels/verdicts.json while its\n"
    "                   fingerprint holds\n"
    "  --refresh-verdicts  with --check-levels: measure the levels whose fingerprint changed again\n"
    "                   (every piece alone, the tolerance, the solver for --plans N, default 1200)\n"
    "                   and write them into levels/verdicts.json\n"
    "  --solve LEVEL    search the plans for LEVEL (levels/LEVEL.json or a listed name) for\n"
    "                   --seconds S (default 20) on --jobs N (default: the cores, at most 8);\n"
    "                   --plans N stops after N plans\n";

namespace {

// from_chars skips no blanks and takes no '+', and a minus only for signed types. It stops at the
// first character that does not fit, so "12x" reads as 12 with ptr on the 'x', and the comparison
// with the end refuses it. Empty text and numbers too large for T come back as an error in ec.
template <class T>
T ParseNumber(const std::string& option, const std::string& text) {
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size())
        throw std::invalid_argument(option + ": expected a whole number, got '" + text + "'");
    return value;
}
// Splits at the first 'x': "540x960" gives 540 and 960. In "540x960x2" the second number stops at
// the second 'x', short of the end, and is refused; "x960" fails because its first half is empty.
std::pair<int, int> ParseGeometry(const std::string& text) {
    const auto x = text.find('x');
    const std::string problem = "--geometry: expected WxH in pixels (like 540x960), got '" + text + "'";
    if (x == std::string::npos) throw std::invalid_argument(problem);
    int w = 0, h = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto [wEnd, wErr] = std::from_chars(begin, begin + x, w);
    auto [hEnd, hErr] = std::from_chars(begin + x + 1, end, h);
    if (wErr != std::errc() || hErr != std::errc() || wEnd != begin + x || hEnd != end)
        throw std::invalid_argument(problem);
    // Negative sides parse as numbers and are caught only here.
    if (w < 16 || h < 16 || w > 16384 || h > 16384)
        throw std::invalid_argument("--geometry: each side must be 16 to 16384 pixels, got '" + text + "'");
    return {w, h};
}
}  // namespace

// An option given twice keeps its last value: "--seed 1 --seed 2" runs with 2.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own step then passes it; calling this twice for
        // one option would swallow the next argument. The value is taken as it stands: "--script
        // --watch" names a script "--watch" and does not turn watching on.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + ": missing value");
            return args[++i];
        };
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--offscreen") {
            cl.offscreen = true;
        } else if (a == "--watch") {
            cl.watch = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option after --help still throws.
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--frames") {
            cl.frames = ParseNumber<long long>(a, value());
            if (*cl.frames < 0) throw std::invalid_argument("--frames: expected N >= 0");
        } else if (a == "--frame-time") {
            const std::string& text = value();
            char* end = nullptr;
            // The 1e-7 of slack below lets 1/60 be typed in rounded decimals: 0.0166666 is a
            // little under the float kSimulatedFrameTime and passes, 0.0166 does not. strtod also
            // reads "nan" and "inf", hence the isfinite test.
            const double s = std::strtod(text.c_str(), &end);
            // Shorter than the game's own frame would show frames with nothing new in them.
            if (text.empty() || *end != '\0' || !std::isfinite(s) ||
                s + 1e-7 < static_cast<double>(kSimulatedFrameTime) || s > kMaxFrameTime)
                throw std::invalid_argument("--frame-time: expected 1/60 (0.016667) to 1 seconds, got '" +
                                            text + "'");
            // Lifts a value that passed only through the slack to the exact frame time, so no
            // stored value is below it.
            cl.frameTime = std::max(static_cast<float>(s), kSimulatedFrameTime);
        } else if (a == "--script") {
            cl.script = value();
        } else if (a == "--data-dir") {
            cl.dataDir = value();
        } else if (a == "--lang") {
            cl.lang = value();
            if (cl.lang->empty()) throw std::invalid_argument("--lang: expected a locale code");
        } else if (a == "--seed") {
            // Takes 0 to 4294967295; a minus sign or a larger number is refused, not wrapped
            // round.
            cl.seed = ParseNumber<std::uint32_t>(a, value());
        } else if (a == "--assets") {
            cl.assets = value();
        } else if (a == "--geometry") {
            cl.geometry = ParseGeometry(value());
        } else if (a == "--quality") {
            cl.quality = value();
            // The text itself is stored, not the parsed tier, so that "auto" fits in the same
            // field.
            if (*cl.quality != "auto" && !Platform::ParseQualityTier(*cl.quality))
                throw std::invalid_argument("--quality: expected low, medium, high or auto, got '" + *cl.quality +
                                            "'");
        } else if (a == "--fullscreen") {
            cl.fullscreen = true;
        } else if (a == "--scene") {
            cl.scene = value();
            if (cl.scene->empty()) throw std::invalid_argument("--scene: expected a scene name");
        } else if (a == "--level") {
            cl.level = value();
            // The name becomes part of a path, so "../x", "/x" and "a//b" are refused here, while
            // "a/b" passes.
            if (!IsLevelName(*cl.level))
                throw std::invalid_argument(
                    "--level: expected a level name under levels/ (letters, digits, "
                    "'_', '-', folders joined by '/')");
        } else if (a == "--level-code") {
            // Taken unchecked, even when empty: LevelCode::Decode is what tells a readable code
            // from a bad one.
            cl.levelCode = value();
        } else if (a == "--share") {
            cl.share = value();
            if (!IsLevelName(*cl.share))
                throw std::invalid_argument(
                    "--share: expected a level name under levels/ (letters, digits, "
                    "'_', '-', folders joined by '/')");
        } else if (a == "--check-levels") {
            cl.checkLevels = true;
        } else if (a == "--refresh-verdicts") {
            cl.refreshVerdicts = true;
        } else if (a == "--solve") {
            cl.solve = value();
            if (cl.solve->empty()) throw std::invalid_argument("--solve: expected a level name");
        } else if (a == "--seconds") {
            const std::string& text = value();
            char* end = nullptr;
            // Empty text would read as 0, which is a valid time here, so it is tested for by
            // itself. Writing !(s >= 0.0) instead of s < 0.0 also refuses NaN, for which every
            // comparison is false.
            const double s = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !(s >= 0.0) || s > 86400.0)
                throw std::invalid_argument("--seconds: expected 0 to 86400 seconds, got '" + text + "'");
            // Left unset without the option, because the default depends on the command: 3 seconds
            // a level for --check-levels, 20 for --solve.
            cl.seconds = s;
        } else if (a == "--jobs") {
            cl.jobs = ParseNumber<int>(a, value());
            // CheckLevels converts this to an unsigned count, where a negative number would turn
            // into a huge one.
            if (*cl.jobs < 1 || *cl.jobs > 256) throw std::invalid_argument("--jobs: expected 1 to 256");
        } else if (a == "--plans") {
            cl.plans = ParseNumber<long long>(a, value());
            // Zero is refused because CheckLevels uses 0 for "no --plans given".
            if (*cl.plans < 1) throw std::invalid_argument("--plans: expected N >= 1");
        } else {
            // Bare words end here too, and so does "--seed=5": a value has to be an argument of
            // its own.
            throw std::invalid_argument("unknown option '" + a + "'");
        }
    }
    // From here on the whole line has been read. When several of these rules are broken, the first
    // one tested is the one reported.
    if (cl.refreshVerdicts && !cl.checkLevels)
        throw std::invalid_argument("--refresh-verdicts: only with --check-levels");
    if (cl.headless && cl.offscreen)
        throw std::invalid_argument("--headless and --offscreen exclude each other");
    if (cl.quality && cl.headless) throw std::invalid_argument("--quality: a headless run draws nothing");
    // A window's frames last what the display takes.
    if (cl.frameTime && !cl.headless && !cl.offscreen)
        throw std::invalid_argument("--frame-time: only for --headless or --offscreen runs");
    // Both choose the one level to play, and PlaysOneLevel treats them alike, so nothing would
    // decide between them.
    if (cl.level && cl.levelCode) throw std::invalid_argument("--level and --level-code exclude each other");
    if (cl.watch && cl.levelCode) throw std::invalid_argument("--watch: a level from a code has no file to watch");
    return cl;
}

// A variable that is set but empty counts as unset. With HOME=/home/me and no XDG_DATA_HOME the
// result is /home/me/.local/share/walkers; with neither, the folder is relative and depends on
// where the program was started. Nothing is created here.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "walkers";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "walkers";
    return std::filesystem::path(".") / "walkers-data";
}

}  // namespace Walkers
