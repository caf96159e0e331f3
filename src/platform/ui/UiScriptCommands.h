#pragma once

namespace Platform {

class Script;

/// Adds the UI commands to a headless script:
///   tap NAME   a finger touches down on the centre of the frontmost active UI element named NAME in the
///              next frame that runs and is lifted in the frame after, through the event system as a real
///              finger; NAME is the rest of the line (names may hold spaces).
/// A line without a name fails when the script loads; a name no active element has (or one behind its
/// world canvas's camera) ends the run with a `ScriptError` naming it when the frame applies it.
void RegisterUiScriptCommands(Script& script);

}  // namespace Platform
