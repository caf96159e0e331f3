/*
 * Adds a script command that presses the run button by touch: the touch goes down at the button's
 * screen centre in one frame, and a step left for the next frame lifts it.
 */
#include "RunCommand.h"

#include "platform/input/InputState.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Script.h"
#include "platform/ui/UiSystem.h"

namespace Walkers {

void RegisterRunScriptCommand(Platform::Script& script) {
    script.AddInputCommand(
        "run",
        [](const Platform::Script::Args& a) -> std::string { return a.empty() ? "" : "expected: run"; },
        [&script](const Platform::Script::Args&, Platform::InputState& state) {
            if (!Platform::Engine::HasCurrent()) throw Platform::ScriptError("run: no engine is running");
            const auto found =
                Platform::Engine::Current().System<Platform::UiSystem>().FindActiveElement("RunButton");
            if (!found.object) throw Platform::ScriptError("run: no active UI element is named 'RunButton'");
            if (!found.screenCenter)
                throw Platform::ScriptError("run: the run button is not in front of its camera");
            // The lowest free id, so fingers already down stay as they are: with touches 0 and 1
            // held, this press takes 2.
            int id = 0;
            while (state.HasTouch(id)) ++id;
            state.SetTouch(id, *found.screenCenter);
            script.ApplyNextFrame([id](Platform::InputState& next) { next.ReleaseTouch(id); });
        });
}

}  // namespace Walkers
