/*
 * Exact ray and overlap tests for rotated boxes, plus the world-aligned box around one. The ray
 * test works in the box's own frame, where the faces are pairs of planes across the axes. The
 * overlap test tries 15 axes, three from each box and nine from pairs of edges, and stops at the
 * first that separates them.
 */
#include "platform/physics/OrientedBox.h"

#include <cmath>
#include <limits>

namespace Platform {

bool OrientedBox::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          float& distance, glm::vec3& normal) const {
    const glm::mat3 axes = glm::mat3_cast(rotation);
    // The transpose of a rotation is its inverse, so this takes the ray into the box's frame
    // without changing distances.
    const glm::vec3 o = glm::transpose(axes) * (origin - center);
    const glm::vec3 d = glm::transpose(axes) * direction;
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            // Parallel to this pair of faces: it misses unless it runs between them.
            if (o[i] < -halfExtents[i] || o[i] > halfExtents[i]) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        // Distances to the two face planes: with half extent 1, origin -5 and direction 1 they are
        // 4 and 6.
        float t0 = (-halfExtents[i] - o[i]) * inv;
        float t1 = (halfExtents[i] - o[i]) * inv;
        // Entering through the face the ray travels towards: the -face when moving up the axis.
        const float sign = d[i] > 0.0f ? -1.0f : 1.0f;
        if (t0 > t1) std::swap(t0, t1);
        // The ray is inside only once it has entered all three pairs, so the latest entry counts,
        // and the earliest exit.
        if (t0 > enter) {
            enter = t0;
            enterAxis = i;
            enterSign = sign;
        }
        if (t1 < exit) exit = t1;
        if (enter > exit) return false;
    }
    // An origin inside gives a negative entry (0 with half extent 1 gives -1), as does a box
    // behind. enterAxis stays -1 when the direction is zero on every axis.
    if (enterAxis < 0 || enter < 0.0f || enter > maxDistance) return false;
    distance = enter;
    glm::vec3 local(0.0f);
    local[enterAxis] = enterSign;
    normal = axes * local;
    return true;
}

bool OrientedBox::Overlaps(const OrientedBox& other) const {
    const glm::mat3 a = glm::mat3_cast(rotation);
    const glm::mat3 b = glm::mat3_cast(other.rotation);
    const glm::vec3& ea = halfExtents;
    const glm::vec3& eb = other.halfExtents;
    // b's axes and centre in a's frame; the small epsilon keeps near-parallel edge axes from passing as
    // separating when their cross product degenerates.
    constexpr float kEpsilon = 1e-6f;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a[i], b[j]);
            absR[i][j] = std::abs(r[i][j]) + kEpsilon;
        }
    }
    const glm::vec3 d = other.center - center;
    const float t[3] = {glm::dot(d, a[0]), glm::dot(d, a[1]), glm::dot(d, a[2])};

    for (int i = 0; i < 3; ++i) {
        const float ra = ea[i];
        // Half of b's width along a[i]: each half extent weighted by how far its axis leans that
        // way.
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float rb = eb[j];
        // Turns the centre offset from a's axes to b[j].
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tj) > ra + rb) return false;
    }
    // The nine edge-edge axes a[i] x b[j].
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // The cross product is perpendicular to a[i] and b[j], so those two half extents add
            // nothing.
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float tij = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(tij) > ra + rb) return false;
        }
    }
    return true;
}

Bounds OrientedBox::bounds() const {
    const glm::mat3 axes = glm::mat3_cast(rotation);
    glm::vec3 extents(0.0f);
    // A cube of half extent 1 turned 45 degrees about z gives about (1.414, 1.414, 1).
    for (int i = 0; i < 3; ++i) extents += glm::abs(axes[i]) * halfExtents[i];
    return Bounds{center, extents};
}

}  // namespace Platform
