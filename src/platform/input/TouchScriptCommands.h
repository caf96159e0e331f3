#pragma once

namespace Platform {

class Script;

/// Adds the touch commands to a headless script:
///   touch-down ID X Y   a finger (ID 0 and up) touches down at pixel (X, Y)
///   touch-move ID X Y   a finger that is down moves to (X, Y)
///   touch-up ID         a finger that is down is lifted
/// Malformed lines fail when the script loads; a move or lift of a finger that is not down, or a second
/// touch-down of one that is, ends the run with a `ScriptError` when the frame applies it.
void RegisterTouchScriptCommands(Script& script);

}  // namespace Platform
