#pragma once

namespace Platform {

/// Keeps a window at the display's rate when presenting does not wait for the display (no vsync, or a
/// driver that ignores it), so a still screen does not spin a core. With a working vsync the present
/// already waits and the pacer finds no time to sleep.
class FramePacer {
public:
    /// `rate` frames a second; 0 or less means unknown (60 is used).
    explicit FramePacer(double rate);

    /// Called right after a frame was presented, with the clock in seconds: how long to sleep before the
    /// next frame starts. A late frame restarts the schedule rather than rushing to catch up.
    double SleepAfterPresent(double now);

    double period() const { return _period; }

private:
    double _period;
    double _deadline = -1.0;
};

}  // namespace Platform
