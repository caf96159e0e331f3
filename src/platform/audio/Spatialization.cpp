/*
 * Turns a listener pose and a source position into a gain and a stereo pan, and a pan into channel
 * levels. SourceMix combines SpatialGain and Pan, then pulls both towards flat by the blend.
 * PanToStereo is a separate last step, and no function here keeps state between calls.
 */
#include "platform/audio/Spatialization.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
constexpr float kSmallestMinDistance = 0.01f;
}

float SpatialGain(float distance, float minDistance, float maxDistance) {
    if (std::isnan(distance)) return 0.0f;
    // A NaN minimum fails this comparison too, so the divisor below stays above zero.
    const float low = minDistance > kSmallestMinDistance ? minDistance : kSmallestMinDistance;
    const float high = maxDistance > low ? maxDistance : low;  // also catches a NaN maximum
    if (distance <= low) return 1.0f;
    // With a range of 2 to 10, distance 4 gives 0.5 and distance 50 stays at 0.2.
    return low / std::min(distance, high);
}

float Pan(const ListenerPose& listener, const glm::vec3& source) {
    const glm::vec3 local = glm::inverse(listener.rotation) * (source - listener.position);
    const float length = glm::length(local);
    // Negated so that a NaN length also ends up centred.
    if (!(length > 1e-6f) || !std::isfinite(length)) return 0.0f;
    return std::clamp(local.x / length, -1.0f, 1.0f);
}

StereoGains PanToStereo(float pan) {
    if (std::isnan(pan)) pan = 0.0f;
    pan = std::clamp(pan, -1.0f, 1.0f);
    return StereoGains{pan > 0.0f ? 1.0f - pan : 1.0f, pan < 0.0f ? 1.0f + pan : 1.0f};
}

VoiceMix SourceMix(float spatialBlend, float minDistance, float maxDistance, const ListenerPose* listener,
                   const glm::vec3& source) {
    const float blend = std::isnan(spatialBlend) ? 0.0f : std::clamp(spatialBlend, 0.0f, 1.0f);
    if (blend <= 0.0f || !listener) return VoiceMix{};
    const float gain = SpatialGain(glm::distance(listener->position, source), minDistance, maxDistance);
    const float pan = Pan(*listener, source);
    return VoiceMix{1.0f + (gain - 1.0f) * blend, pan * blend};
}

}  // namespace Platform
