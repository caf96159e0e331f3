#include "core/InputProxy.h"

#include <optional>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/Touch.h"
#include "tools/AdRecCursorController.h"

namespace Hypercasual::Template {

// The mouse is asked for directly, so its simulated finger is left out of the finger list here.
bool InputProxy::IsFingerPressedDown() const {
    const std::vector<Platform::Finger> fingers = Platform::Touch::GetFingers(/*ignoreMouse=*/true);
    if (fingers.empty()) return Platform::Input::GetMouseButton(0);
    return fingers.front().down;
}

glm::vec3 InputProxy::GetMousePos() const {
    if (std::optional<glm::vec3> cursor = AdRec::AdRecCursorController::ReplacedPointer()) return *cursor;
    const std::vector<Platform::Finger> fingers = Platform::Touch::GetFingers(/*ignoreMouse=*/true);
    if (fingers.empty()) return Platform::Input::MousePosition();
    return glm::vec3(fingers.front().screenPosition, 0.0f);
}

}  // namespace Hypercasual::Template
