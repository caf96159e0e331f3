#pragma once

#include <glm/glm.hpp>

namespace Platform {

/// An axis-aligned box in world space, given by its centre and half size.
struct Bounds {
    glm::vec3 center{0.0f};
    /// Half the size on each axis.
    glm::vec3 extents{0.0f};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    /// True when the point lies inside or on the surface.
    bool Contains(const glm::vec3& p) const {
        const glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    /// True when the boxes overlap or touch.
    bool Intersects(const Bounds& other) const {
        const glm::vec3 d = glm::abs(other.center - center);
        const glm::vec3 r = extents + other.extents;
        return d.x <= r.x && d.y <= r.y && d.z <= r.z;
    }
};

}  // namespace Platform
