#pragma once

#include <glm/glm.hpp>

#include "platform/input/KeyCode.h"

namespace Platform {

/// The keyboard and mouse as the game asks for them, for the frame being run.
class Input {
public:
    static bool GetKey(KeyCode key);
    /// True only in the frame in which the key went down.
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// Buttons: 0 primary, 1 secondary, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Pixels, origin at the bottom left of the screen; z is 0.
    static glm::vec3 MousePosition();
};

}  // namespace Platform
