#pragma once

#include "platform/tween/Easing.h"
#include "platform/tween/TweenHandle.h"

namespace Hypercasual::Template::TimeShifting {

/// One eased slow-motion moment: the time scale goes from 1 to a target over a first leg, holds there, then
/// returns to 1 over a second leg. The shift only computes its own value (`CurrentTimeScale`);
/// `TimeController` applies the lowest value of the shifts it was given. The legs are tweens on the
/// tweening facility's default clock (scaled time), so they stretch as the time scale drops.
///
/// The tweens call back into the shift, so it stays where it was made (no copies or moves) and kills them
/// when it goes; hold it through `std::shared_ptr`.
class TimeShift {
public:
    /// Starts the first leg at once.
    TimeShift(float timeScale, float duration, float toDuration, float fromDuration, Platform::Ease toEase,
              Platform::Ease fromEase);
    ~TimeShift();
    TimeShift(const TimeShift&) = delete;
    TimeShift& operator=(const TimeShift&) = delete;

    float CurrentTimeScale() const { return _currentTimeScale; }
    float TargetTimeScale() const { return _targetTimeScale; }
    /// Hold at the target, in seconds, before the return leg.
    float Duration() const { return _duration; }
    float ToDuration() const { return _toDuration; }
    float FromDuration() const { return _fromDuration; }
    Platform::Ease ToEase() const { return _toEase; }
    Platform::Ease FromEase() const { return _fromEase; }
    /// The return leg has finished, or the shift was aborted after its first leg.
    bool IsEnded() const { return _isEnded; }

    /// During the first leg: holds the value reached so far for `Duration`, then returns to 1. Later: stops
    /// where it is and ends, keeping its last value.
    void Abort();

private:
    void Reached();

    float _currentTimeScale = 1.0f;
    float _targetTimeScale;
    float _duration;
    float _toDuration;
    float _fromDuration;
    Platform::Ease _toEase;
    Platform::Ease _fromEase;
    bool _isEnded = false;
    bool _isReached = false;
    Platform::TweenHandle _tweenTo;
    Platform::TweenHandle _tweenFrom;
};

}  // namespace Hypercasual::Template::TimeShifting
