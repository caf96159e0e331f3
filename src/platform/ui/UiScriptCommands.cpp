/*
 * Adds a `tap` command that presses and lifts a simulated finger on a named UI element. One
 * callback checks the arguments; the other finds the element, sets a touch in the input state and
 * queues its release for the next frame.
 */
#include "platform/ui/UiScriptCommands.h"

#include <string>

#include "platform/loop/Engine.h"
#include "platform/loop/Script.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

namespace {
// Joins the words with single spaces: "Start" and "Game" give "Start Game".
std::string JoinName(const Script::Args& a) {
    std::string name;
    for (const auto& word : a) name += (name.empty() ? "" : " ") + word;
    return name;
}

// The tap's own finger: the lowest id no touch holds, as a second finger on a real screen would get.
int FreeTouchId(const InputState& state) {
    // With touches 0 and 1 held the result is 2, so a tap leaves the fingers already down alone.
    int id = 0;
    while (state.HasTouch(id)) ++id;
    return id;
}
}  // namespace

void RegisterUiScriptCommands(Script& script) {
    script.AddInputCommand(
        "tap", [](const Script::Args& a) -> std::string { return a.empty() ? "expected: tap NAME" : ""; },
        [&script](const Script::Args& a, InputState& state) {
            const std::string name = JoinName(a);
            if (!Engine::HasCurrent()) throw ScriptError("tap " + name + ": no engine is running");
            const UiSystem::FoundElement found = Engine::Current().System<UiSystem>().FindActiveElement(name);
            if (!found.object)
                throw ScriptError("tap " + name + ": no active UI element is named '" + name + "'");
            if (!found.screenCenter)
                throw ScriptError("tap " + name + ": the UI element '" + name +
                                  "' is not in front of its camera");
            const int id = FreeTouchId(state);
            state.SetTouch(id, *found.screenCenter);
            // The id is captured by value because this runs a frame later, after the local is
            // gone.
            script.ApplyNextFrame([id](InputState& next) { next.ReleaseTouch(id); });
        });
}

}  // namespace Platform
