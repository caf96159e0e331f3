#pragma once

#include <vector>

#include "platform/input/Finger.h"

namespace Platform {

/// The fingers on the screen for the frame being run, as touch libraries offer them. On a desktop the held
/// primary mouse button is a finger too (`Finger::isMouse`), while no real touch is down.
class Touch {
public:
    /// This frame's fingers in touch-down order: those down and those released in this frame (`up`, listed
    /// once more). With `ignoreMouse`, the finger simulated by the mouse is left out.
    static std::vector<Finger> GetFingers(bool ignoreMouse = false);
};

}  // namespace Platform
