#pragma once

namespace Platform {
class Script;
}

namespace Walkers {

/// `run`: presses the run button, the UI element named "RunButton", as `tap RunButton` does.
void RegisterRunScriptCommand(Platform::Script& script);

}  // namespace Walkers
