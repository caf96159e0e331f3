#pragma once

namespace Platform {

/// Keeps a window at the display's rate while something moves and at a lower resting rate while the screen
/// only waits for the player, so a still screen does not spin the cores (and a phone's battery). It also
/// paces presents that do not wait for the display (no vsync, or a driver that ignores it); with a working
/// vsync the present already waits and the pacer only adds the resting frames' extra wait.
class FramePacer {
public:
    /// The rate a still screen is drawn at.
    static constexpr double kRestRate = 30.0;
    /// Motion keeps the display's rate this long after it ends, so a pause between two moves does not
    /// drop and raise the rate.
    static constexpr double kHoldSeconds = 0.25;

    /// `rate` frames a second; 0 or less means unknown (60 is used).
    explicit FramePacer(double rate);

    /// Called right after a frame was presented, with the clock in seconds and whether that frame showed
    /// motion: how long to sleep before the next frame starts. A late frame restarts the schedule rather
    /// than rushing to catch up.
    double SleepAfterPresent(double now, bool motion);

    double period() const { return _period; }
    double restPeriod() const { return _restPeriod; }
    /// Whether the latest frame was paced at the resting rate.
    bool resting() const { return _resting; }

private:
    double _period;
    double _restPeriod;
    double _slotStart = -1.0;
    double _lastMotion = -1.0;
    bool _resting = true;
};

}  // namespace Platform
