#pragma once

#include <glm/glm.hpp>

namespace Platform {

/// A half-line in world space: picking rays from the camera, physics ray casts.
struct Ray {
    glm::vec3 origin{0.0f};
    /// Unit length.
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    /// The point `distance` along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Platform
