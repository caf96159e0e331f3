#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Platform {

/// Where the ears are: the active `AudioListener`'s world position and rotation (right is +x, as for any
/// transform).
struct ListenerPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// A voice's loudness factor (0 to 1) and stereo position (-1 left to +1 right), before the source's own
/// volume and the master volume.
struct VoiceMix {
    float gain = 1.0f;
    float pan = 0.0f;
};

/// Left and right channel levels (0 to 1).
struct StereoGains {
    float left = 1.0f;
    float right = 1.0f;
};

/// Loudness of a positional sound `distance` away from the listener: 1 within `minDistance`, then
/// minDistance / distance (6 dB quieter for each doubling), staying at its `maxDistance` level beyond that.
/// A non-positive minimum counts as 1 cm, a maximum below the minimum as the minimum; an unknown (NaN)
/// distance is silent.
float SpatialGain(float distance, float minDistance, float maxDistance);

/// How far to the listener's right (+1) or left (-1) a sound at `source` lies: the sine of its angle off
/// the listener's forward-up plane. 0 straight ahead, behind, above or below, and at the listener.
float Pan(const ListenerPose& listener, const glm::vec3& source);

/// Balance panning: the centre plays both channels at full level, and moving towards one side turns the
/// other channel down, to silence at +-1, so a flat sound keeps its loudness.
StereoGains PanToStereo(float pan);

/// A source's mix from its spatial settings: `spatialBlend` 0 is flat (gain 1, centre), 1 fully positional,
/// values between blend the two. Without a listener, positional sounds are heard flat.
VoiceMix SourceMix(float spatialBlend, float minDistance, float maxDistance, const ListenerPose* listener,
                   const glm::vec3& source);

}  // namespace Platform
