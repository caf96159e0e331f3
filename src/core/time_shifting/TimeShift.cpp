/*
 * Runs one slow-motion moment as two chained tweens that write the same current value. The
 * constructor starts the first; its completion calls Reached, which queues the second behind the
 * hold, and the end of that one marks the shift as ended.
 */
#include "core/time_shifting/TimeShift.h"

#include "platform/tween/Tween.h"

namespace Hypercasual::Template::TimeShifting {

TimeShift::TimeShift(float timeScale, float duration, float toDuration, float fromDuration,
                     Platform::Ease toEase, Platform::Ease fromEase)
    : _targetTimeScale(timeScale),
      _duration(duration),
      _toDuration(toDuration),
      _fromDuration(fromDuration),
      _toEase(toEase),
      _fromEase(fromEase) {
    _tweenTo = Platform::Tween::Value(1.0f, _targetTimeScale, _toDuration,
                                      [this](float v) { _currentTimeScale = v; })
                   .SetEase(_toEase)
                   .OnComplete([this] { Reached(); });
}

TimeShift::~TimeShift() {
    // The callbacks point at this shift.
    _tweenTo.Kill();
    _tweenFrom.Kill();
}

// Starts from the current value, not the target, so an aborted first leg continues without a jump:
// stopped at 0.7 on the way to 0.5, it holds 0.7 and then rises to 1.
void TimeShift::Reached() {
    _isReached = true;
    _tweenFrom = Platform::Tween::Value(_currentTimeScale, 1.0f, _fromDuration,
                                        [this](float v) { _currentTimeScale = v; })
                     .SetEase(_fromEase)
                     .SetDelay(_duration)
                     .OnComplete([this] { _isEnded = true; });
}

void TimeShift::Abort() {
    if (!_isReached) {
        // Killed first, so the two legs never write the value together.
        _tweenTo.Kill();
        Reached();
        return;
    }
    _tweenFrom.Kill();
    _isEnded = true;
}

}  // namespace Hypercasual::Template::TimeShifting
