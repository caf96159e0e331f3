#pragma once

#include <glm/glm.hpp>

namespace Platform {

/// One pointer touching the screen in the current frame, as `Touch::GetFingers()` lists it. Positions are
/// pixels with the origin at the bottom left of the screen.
struct Finger {
    /// The id the device gave the touch (0 and up), or `kMouseId` for the mouse standing in for a finger.
    int id = 0;
    /// True for the finger simulated by the held primary mouse button.
    bool isMouse = false;
    glm::vec2 screenPosition{0.0f};
    /// Where the finger touched down.
    glm::vec2 startScreenPosition{0.0f};
    /// Where it was in the previous frame (its current position in the frame it touched down).
    glm::vec2 lastScreenPosition{0.0f};
    /// Movement since the previous frame, in pixels.
    glm::vec2 screenDelta{0.0f};
    /// `screenDelta` divided by the screen's density scale, so a drag covers the same distance on any
    /// display density (see `ScreenMetrics::DensityScale`).
    glm::vec2 scaledDelta{0.0f};
    /// Touched down in this frame.
    bool down = false;
    /// Released in this frame: listed once more, at its last position, then gone the next frame.
    bool up = false;
    /// Unscaled seconds since it touched down, at the start of this frame (0 in the touch-down frame).
    float age = 0.0f;

    static constexpr int kMouseId = -1;
};

}  // namespace Platform
