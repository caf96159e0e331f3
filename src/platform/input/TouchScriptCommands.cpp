/*
 * Registers three script commands, each as a checker that returns an error text, or an empty
 * string when the line is good, and an action that applies the line to the input state.
 */
#include "platform/input/TouchScriptCommands.h"

#include <string>

#include "platform/loop/Script.h"

namespace Platform {

namespace {
bool IsTouchId(const std::string& text) {
    // The integer check comes first because std::stoi throws on text that is no number.
    return Script::IsInteger(text) && std::stoi(text) >= 0;
}

bool IsCoordinate(const std::string& text) {
    return Script::IsNumber(text);
}

std::string ValidatePlacement(const Script::Args& a, const char* usage) {
    if (a.size() != 3) return std::string("expected: ") + usage;
    if (!IsTouchId(a[0])) return "touch id must be a whole number 0 or more, got '" + a[0] + "'";
    if (!IsCoordinate(a[1]) || !IsCoordinate(a[2]))
        return "pixel position must be two finite numbers, got '" + a[1] + " " + a[2] + "'";
    return {};
}

// Rebuilds the line for the message, such as 'touch-move 2 10 20', and always throws, so the
// actions need no return after it.
[[noreturn]] void Fail(const std::string& command, const Script::Args& a, const std::string& problem) {
    std::string line = command;
    for (const auto& arg : a) line += " " + arg;
    throw ScriptError("script command '" + line + "': " + problem);
}
}  // namespace

void RegisterTouchScriptCommands(Script& script) {
    script.AddInputCommand(
        "touch-down", [](const Script::Args& a) { return ValidatePlacement(a, "touch-down ID X Y"); },
        [](const Script::Args& a, InputState& s) {
            const int id = std::stoi(a[0]);
            // SetTouch would take a second touch-down as a move, so the mistake has to be caught
            // here.
            if (s.HasTouch(id)) Fail("touch-down", a, "touch " + a[0] + " is already down");
            s.SetTouch(id, {Script::ToFloat(a[1]), Script::ToFloat(a[2])});
        });
    script.AddInputCommand(
        "touch-move", [](const Script::Args& a) { return ValidatePlacement(a, "touch-move ID X Y"); },
        [](const Script::Args& a, InputState& s) {
            const int id = std::stoi(a[0]);
            // SetTouch would start a new press for an id that is not down, so HasTouch is asked
            // first.
            if (!s.HasTouch(id)) Fail("touch-move", a, "touch " + a[0] + " is not down");
            s.SetTouch(id, {Script::ToFloat(a[1]), Script::ToFloat(a[2])});
        });
    script.AddInputCommand(
        "touch-up",
        [](const Script::Args& a) -> std::string {
            if (a.size() != 1) return "expected: touch-up ID";
            if (!IsTouchId(a[0])) return "touch id must be a whole number 0 or more, got '" + a[0] + "'";
            return {};
        },
        [](const Script::Args& a, InputState& s) {
            // ReleaseTouch returns false both for an unknown touch and for one already lifted in
            // this frame; either ends the run.
            if (!s.ReleaseTouch(std::stoi(a[0]))) Fail("touch-up", a, "touch " + a[0] + " is not down");
        });
}

}  // namespace Platform
