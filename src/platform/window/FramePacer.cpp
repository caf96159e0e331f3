#include "platform/window/FramePacer.h"

namespace Platform {

FramePacer::FramePacer(double rate) : _period(1.0 / (rate > 0.0 ? rate : 60.0)) {}

double FramePacer::SleepAfterPresent(double now) {
    // `_deadline` is when the next frame may start: one period after the start of the one before.
    if (_deadline < 0.0 || now >= _deadline) {
        _deadline = now + _period;
        return 0.0;
    }
    const double sleep = _deadline - now;
    _deadline += _period;
    return sleep;
}

}  // namespace Platform
