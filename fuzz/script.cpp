// A headless script, played against Level 1 (or another, see LevelOf) as the game plays it: whatever its
// bytes, loading gives the commands or a ScriptError naming the line, and running what loaded (a bounded
// number of frames) never crashes. A player's moves and taps go through the real input path; a move the
// game cannot carry out is refused with a ScriptError, and a script that ends never leaves a move unplayed.
//
// The mutator knows the commands: besides byte changes it inserts, drops, repeats and swaps whole lines
// and puts other numbers into them, so most inputs are scripts that load and reach the moves.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "PlayCommands.h"
#include "StateDump.h"
#include "level_run/GameLevel.h"
#include "platform/input/TouchScriptCommands.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Random.h"
#include "platform/loop/Script.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/UiScriptCommands.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "support/FuzzSupport.h"
#include "support/GameAssets.h"
#include "ui/UILevelRoot.h"

// libFuzzer's own byte mutations; absent in the replay, which never mutates.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize)
    __attribute__((weak));

namespace {

namespace Fuzz = Walkers::Fuzz;
using namespace Hypercasual::Template::GameplaySystem;

// Enough for a few moves (a placement takes about 15 frames) and the first steps of a run, while each
// input stays a fraction of a second under the sanitizers.
constexpr int kMostFrames = 120;

// The app's commands between frames, with the app's argument rules; the state dump is built and dropped.
void AddAppCommands(Platform::Script& script) {
    script.AddCommand(
        "dump-state",
        [](const Platform::Script::Args& a) -> std::string {
            return a.size() == 1 ? "" : "expected: dump-state FILE";
        },
        [](const Platform::Script::Args&) { (void)Walkers::DumpState().dump(2); });
    script.AddCommand(
        "screenshot",
        [](const Platform::Script::Args& a) -> std::string {
            return a.size() == 1 ? "" : "expected: screenshot FILE";
        },
        [](const Platform::Script::Args&) {});
}

// The level an input plays: Level 1, or the one its first line names ("# level Level4"; a comment to the
// script), so the kinds other palettes hold are reached too.
std::string LevelOf(std::string_view text) {
    constexpr std::string_view kHeader = "# level ";
    if (text.starts_with(kHeader)) {
        const std::string_view name = text.substr(kHeader.size(), 6);
        for (const char* level : {"Level1", "Level2", "Level3", "Level4", "Level5"})
            if (name == level) return "levels/" + std::string(name) + ".json";
    }
    return "levels/Level1.json";
}

// As the level checker does: the consent panel answered (no, so no advert covers the level), the level
// shown and its start button pressed, so the script's first move meets the planning phase.
void StartLevel(Platform::Engine& engine, const std::string& level) {
    Gameplay::SetLevelOverride(level);
    Platform::PlayerPrefs::SetInt("npa", 1);
    engine.LoadSceneNow(0);
    engine.Frame(1.0f / 60);
    if (Level* shown = GameLevel::Instance() ? GameLevel::Instance()->GetLevel() : nullptr) {
        if (auto* root = Hypercasual::Template::UI::UILevelRoot::Of(shown); root && shown->LevelState() == LevelState::PreStarted)
            root->StartButtonPressed();
    }
}

// ---- The mutator's grammar ----

const char* const kKinds[] = {"Jumper", "Redirector", "Thrower", "Box", "Hammer"};
const char* const kElements[] = {"RunButton",     "StartButton",   "DeclineButton", "AcceptButton",
                                 "RemoveControl", "PaletteJumper", "NextButton",    "RestartButton",
                                 "RateButton",    "SkipButton",    "PrivacyButton", "NoSuchButton"};
const char* const kKeys[] = {"LeftShift", "R", "W", "S", "E", "A", "Alpha1"};
const char* const kOddNumbers[] = {"0",   "-0",   "1e30", "-1e30", "3e38", "-3e38",  "1e-40",     "40",
                                   "-40", "1e10", "0.5",  "5.2",   "13",   "100000", "2147483647"};

class Grammar {
public:
    explicit Grammar(unsigned seed) : _rng(seed) {}

    std::string Line() {
        switch (Pick(16)) {
            case 0:
            case 1:
            case 2:
                return "place " + Kind() + " " + WorldX() + " " + WorldZ() + (Pick(2) ? " " + Yaw() : "");
            case 3:
                return "select " + WorldX() + " " + WorldZ();
            case 4:
                return "remove";
            case 5:
                return "run";
            case 6:
                return std::string("tap ") + kElements[Pick(std::size(kElements))];
            case 7:
            case 8:
                return "wait " + std::to_string(Pick(40));
            case 9:
                return "wait-time " + Number(0.0, 1.0);
            case 10:
                return "dump-state -";
            case 11:
                return "touch-down " + std::to_string(Pick(3)) + " " + Pixel(540) + " " + Pixel(960);
            case 12:
                return "touch-move " + std::to_string(Pick(3)) + " " + Pixel(540) + " " + Pixel(960);
            case 13:
                return "touch-up " + std::to_string(Pick(3));
            case 14:
                return std::string(Pick(2) ? "key-press " : "key-down ") + kKeys[Pick(std::size(kKeys))];
            default:
                return Pick(4) ? "mouse-move " + Pixel(540) + " " + Pixel(960) : "quit";
        }
    }
    /// Another number in place of one of the line's words that is a number.
    std::string Renumber(const std::string& line) {
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < line.size(); ++i)
            if ((i == 0 || line[i - 1] == ' ') && line[i] != ' ' &&
                (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '-'))
                starts.push_back(i);
        if (starts.empty()) return line;
        const std::size_t at = starts[Pick(starts.size())];
        const std::size_t end = std::min(line.find(' ', at), line.size());
        return line.substr(0, at) + (Pick(2) ? Odd() : Number(-3.0, 15.0)) + line.substr(end);
    }
    std::size_t Pick(std::size_t n) { return n ? _rng() % n : 0; }

private:
    std::string Kind() { return Pick(8) ? kKinds[Pick(std::size(kKinds))] : "None"; }
    // Level 1's floor runs from x -1.5 to 1.5 and z -2 to 13, with water between z 6 and 8.
    std::string WorldX() { return Pick(6) ? Number(-2.0, 2.0) : Odd(); }
    std::string WorldZ() { return Pick(6) ? Number(-3.0, 14.0) : Odd(); }
    std::string Yaw() { return Pick(6) ? std::to_string(15 * static_cast<int>(Pick(25)) - 180) : Odd(); }
    std::string Pixel(int extent) { return Pick(8) ? std::to_string(Pick(extent)) : Odd(); }
    std::string Odd() { return kOddNumbers[Pick(std::size(kOddNumbers))]; }
    std::string Number(double low, double high) {
        const double value = std::uniform_real_distribution<double>(low, high)(_rng);
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }
    std::minstd_rand _rng;
};

std::vector<std::string> SplitLines(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines;
    std::string text(Fuzz::Bytes(data, size));
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    Grammar grammar(seed);
    std::vector<std::string> lines = SplitLines(data, size);
    const std::size_t at = grammar.Pick(lines.size() + 1);
    switch (grammar.Pick(8)) {
        case 0:
        case 1:
        case 2:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), grammar.Line());
            break;
        case 3:
            if (at < lines.size()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 4:
            if (at < lines.size()) lines[at] = grammar.Renumber(lines[at]);
            break;
        case 5:
            if (at < lines.size()) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]);
            break;
        case 6:
            if (lines.size() > 1) std::swap(lines[at % lines.size()], lines[grammar.Pick(lines.size())]);
            break;
        default:
            return LLVMFuzzerMutate ? LLVMFuzzerMutate(data, size, maxSize) : size;
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    if (text.size() > maxSize) return LLVMFuzzerMutate ? LLVMFuzzerMutate(data, size, maxSize) : size;
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Fuzz::SilenceLog(), true);
    (void)quiet;
    Fuzz::GameAssets& game = Fuzz::GameAssets::Get();
    Platform::Engine& engine = game.engine();
    Platform::Script script;
    Walkers::PlayCommands play(script);
    play.Register();
    AddAppCommands(script);
    Platform::RegisterTouchScriptCommands(script);
    Platform::RegisterUiScriptCommands(script);
    try {
        script.LoadText(std::string(Fuzz::Bytes(data, size)), "fuzz.txt");
    } catch (const Platform::ScriptError&) {
        return 0;  // the expected answer to a malformed line
    }
    Platform::Random::InitState(1);
    engine.SetInputSource(&play);
    StartLevel(engine, LevelOf(Fuzz::Bytes(data, size)));
    try {
        for (int frame = 0; frame < kMostFrames; ++frame) {
            if (script.Prepare() == Platform::Script::Step::Stop) {
                if (play.Busy()) Fuzz::Fail("the script ended with a move still to play");
                break;
            }
            engine.Frame(1.0f / 60);
        }
    } catch (const Platform::ScriptError&) {
        // A move the game refused, or a command that cannot apply now (a finger lifted twice).
    }
    engine.SetInputSource(nullptr);
    game.Unload();
    return 0;
}
