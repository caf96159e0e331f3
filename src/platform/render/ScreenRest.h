#pragma once

namespace Platform {

/// Which frames a window draws. A frame is drawn when its picture differs from the one on the screen, or
/// while the water still ripples: the ripple keeps moving for `kRippleSeconds` after the screen last woke
/// (motion, a changed picture, an input or window event), easing to a stop over its last `kEaseSeconds`.
/// Then nothing more is drawn or presented until something wakes the screen again, and the ripple goes on
/// from where it stood: the water runs on its own clock, which stands while it rests.
class ScreenRest {
public:
    static constexpr double kRippleSeconds = 2.0;
    static constexpr double kEaseSeconds = 1.0;

    /// Something happened that the player may follow: the ripple moves on at once, so the very next frame
    /// is drawn.
    void Wake() {
        _sinceWake = 0.0;
        _speed = 1.0;
    }
    /// Once a simulated frame: `unscaled` real seconds and `scaled` game seconds of it.
    void Advance(double unscaled, double scaled);

    /// The water's clock: game time, eased, that passed while the ripple moved.
    double rippleTime() const { return _rippleTime; }
    /// Whether the ripple moves in this frame (so it is drawn even when nothing else changed).
    bool rippling() const { return _speed > 0.0; }
    /// The ripple's speed, 0 at rest to 1.
    double speed() const { return _speed; }

private:
    double _sinceWake = 0.0;
    double _speed = 1.0;
    double _rippleTime = 0.0;
};

}  // namespace Platform
