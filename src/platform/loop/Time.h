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
    /// Drops the time gathered towards the next fixed step: from now on the steps fall as they would from
    /// a fresh start, whatever time passed before.
    static void RestartFixedSteps();
    static float TimeScale();
    /// Scales game time; 0 pauses it (and the fixed steps). Negative values are taken as 0.
    static void SetTimeScale(float scale);
    /// Scaled seconds since the engine started, at the start of this frame.
    static float GameTime();
    static double GameTimeExact();
    static float UnscaledTime();
    /// Whole frames simulated for each frame shown: 1, or 2 to 8 for a fast-forward. Each is a full frame
    /// of the shown frame's length, so the game plays out exactly as at 1x, only sooner; input is read in
    /// the first of them and only the last is drawn. Other values are taken into 1 to 8.
    static int SimulationSpeed();
    static void SetSimulationSpeed(int framesPerShownFrame);
    /// False in the frames that are simulated but not drawn: a fast-forward's, and all but the last of a
    /// shown frame that holds several (`Engine::Advance`).
    static bool IsDrawnFrame();
    /// Frames started since the engine started; the first frame is 1.
    static int FrameCount();
};

}  // namespace Platform
