#pragma once

namespace Platform {

/// The frame's clock. Inside `FixedUpdate` and the physics step, `DeltaTime()` is the fixed step.
class Time {
public:
    /// Scaled seconds of this frame (or the fixed step inside fixed updates).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    /// Scales game time; 0 pauses it (and the fixed steps). Negative values are taken as 0.
    static void SetTimeScale(float scale);
    /// Scaled seconds since the engine started, at the start of this frame.
    static float GameTime();
    static double GameTimeExact();
    static float UnscaledTime();
    /// Frames started since the engine started; the first frame is 1.
    static int FrameCount();
};

}  // namespace Platform
