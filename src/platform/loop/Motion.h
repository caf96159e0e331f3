#pragma once

namespace Platform {

/// Whether a frame showed something a player follows move: a tween, a body falling, a walker, a particle,
/// the camera gliding, a finger on the screen. A window draws at the display's rate while there is motion
/// and rests at a lower rate while there is none, as phones do for their battery. The water's ripple does
/// not count: it reads as well at the resting rate.
class Motion {
public:
    /// Called during a frame by whatever moved in it.
    static void Report();
    /// Whether motion was reported in the current frame (between frames: in the latest one).
    static bool Reported();
};

}  // namespace Platform
