// A headless script: whatever its bytes, loading gives the commands or a ScriptError naming the line, and
// running what loaded (a bounded number of frames) never crashes.
#include <cstdint>
#include <string>

#include "platform/input/TouchScriptCommands.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Script.h"
#include "support/FuzzSupport.h"
#include "support/GameAssets.h"

namespace {

namespace Fuzz = Walkers::Fuzz;

// The app's own commands with their argument rules; what they do needs a game, so they do nothing here.
void AddAppCommands(Platform::Script& script) {
    for (const char* name : {"dump-state", "screenshot"}) {
        script.AddCommand(
            name,
            [name](const Platform::Script::Args& a) -> std::string {
                return a.size() == 1 ? "" : std::string("expected: ") + name + " FILE";
            },
            [](const Platform::Script::Args&) {});
    }
}

constexpr int kMostFrames = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Fuzz::SilenceLog(), true);
    (void)quiet;
    Fuzz::GameAssets& game = Fuzz::GameAssets::Get();
    Platform::Engine& engine = game.engine();
    Platform::Script script;
    AddAppCommands(script);
    Platform::RegisterTouchScriptCommands(script);
    try {
        script.LoadText(std::string(Fuzz::Bytes(data, size)), "fuzz.txt");
    } catch (const Platform::ScriptError&) {
        return 0;  // the expected answer to a malformed line
    }
    engine.SetInputSource(&script);
    try {
        for (int frame = 0; frame < kMostFrames && script.Prepare() == Platform::Script::Step::RunFrame;
             ++frame)
            engine.Frame(1.0f / 60);
    } catch (const Platform::ScriptError&) {
        // A command that cannot apply now (a finger lifted twice) stops the run, naming it.
    }
    engine.SetInputSource(nullptr);
    game.Reset();
    return 0;
}
