#include "platform/render/ScreenRest.h"

#include <algorithm>

namespace Platform {

void ScreenRest::Advance(double unscaled, double scaled) {
    _sinceWake += std::max(0.0, unscaled);
    const double before = _speed;
    // Full speed, then down to a stop over the last `kEaseSeconds`.
    _speed = std::clamp((kRippleSeconds - _sinceWake) / kEaseSeconds, 0.0, 1.0);
    // The mean speed over the frame, so the water's clock has no kink where the easing starts or ends.
    _rippleTime += std::max(0.0, scaled) * 0.5 * (before + _speed);
}

}  // namespace Platform
