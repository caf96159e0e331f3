/*
 * Asks the platform for fingers and mouse anew at each call; the only state kept is the position
 * override with its owner. The override plays no part in press detection.
 */
#include "core/InputProxy.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/Touch.h"

namespace Hypercasual::Template {

// The mouse is asked for directly, so its simulated finger is left out of the finger list here.
bool InputProxy::IsFingerPressedDown() const {
    const std::vector<Platform::Finger> fingers = Platform::Touch::GetFingers(/*ignoreMouse=*/true);
    if (fingers.empty()) return Platform::Input::GetMouseButton(0);
    // Only the first finger counts: a second one landing while the first rests gives false.
    return fingers.front().down;
}

glm::vec3 InputProxy::GetMousePos() const {
    if (_pointerOverride)
        if (std::optional<glm::vec3> replaced = _pointerOverride()) return *replaced;
    const std::vector<Platform::Finger> fingers = Platform::Touch::GetFingers(/*ignoreMouse=*/true);
    if (fingers.empty()) return Platform::Input::MousePosition();
    return glm::vec3(fingers.front().screenPosition, 0.0f);
}

void InputProxy::SetPointerOverride(const void* owner, PointerOverride override) {
    _overrideOwner = owner;
    _pointerOverride = std::move(override);
}

void InputProxy::ClearPointerOverride(const void* owner) {
    // The owner is only compared, never dereferenced. If A registers and then B does, a late clear
    // by A leaves B's override in place.
    if (owner != _overrideOwner) return;
    _overrideOwner = nullptr;
    _pointerOverride = nullptr;
}

}  // namespace Hypercasual::Template
