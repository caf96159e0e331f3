#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Bounds.h"

namespace Platform {

/// A box in world space with its own orientation: the exact shape the physics queries test against.
struct OrientedBox {
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f};

    /// Where a ray enters the box: true with the distance along the unit `direction` and the outward face
    /// normal when it enters within `maxDistance`. A ray that starts inside the box does not hit it.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, float& distance,
                 glm::vec3& normal) const;
    /// Separating-axis test of two boxes; boxes that only touch count as overlapping.
    bool Overlaps(const OrientedBox& other) const;
    /// The world-aligned box around it.
    Bounds bounds() const;
};

}  // namespace Platform
