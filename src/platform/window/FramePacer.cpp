#include "platform/window/FramePacer.h"

#include <algorithm>

namespace Platform {

FramePacer::FramePacer(double rate)
    : _period(1.0 / (rate > 0.0 ? rate : 60.0)), _restPeriod(std::max(_period, 1.0 / kRestRate)) {}

double FramePacer::SleepAfterPresent(double now, bool motion) {
    if (motion) _lastMotion = now;
    _resting = _lastMotion < 0.0 || now - _lastMotion >= kHoldSeconds;
    const double period = _resting ? _restPeriod : _period;
    // `_slotStart` is when the current frame's slot began; the next frame may start one period later.
    if (_slotStart < 0.0 || now >= _slotStart + period) {
        _slotStart = now;
        return 0.0;
    }
    _slotStart += period;
    return _slotStart - now;
}

}  // namespace Platform
