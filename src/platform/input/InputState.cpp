#include "platform/input/InputState.h"

namespace Platform {

void InputState::BeginFrame() {
    _previousKeys = _keys;
    _previousMouse = _mouse;
}

}  // namespace Platform
