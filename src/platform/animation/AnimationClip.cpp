/*
 * Puts a clip's events in order and settles its length, then maps play time onto that length.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace Platform {

void AnimationClip::Prepare() {
    // Stable, so events at the same time keep their authored order.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // An authored length stands even if keys or events lie beyond it.
    if (length > 0.0f) return;
    float end = 0.0f;
    for (const auto& curve : curves) end = std::max(end, curve.EndTime());
    for (const auto& event : events) end = std::max(end, event.time);
    length = end;
}

float AnimationClip::ClipTime(double time, bool looping) const {
    if (length <= 0.0f) return 0.0f;
    if (!looping) return static_cast<float>(std::clamp(time, 0.0, static_cast<double>(length)));
    double wrapped = std::fmod(time, static_cast<double>(length));
    // fmod keeps the sign: -0.25 in a clip of length 1 becomes 0.75.
    if (wrapped < 0.0) wrapped += length;
    return static_cast<float>(wrapped);
}

}  // namespace Platform
