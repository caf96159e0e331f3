#pragma once

// Internal to the physics facility: only its own .cpp files include this header.

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/OrientedBox.h"

class btBoxShape;
class btCollisionObject;

namespace Platform {

class Collider;
struct BodyState;

/// One enabled collider's share of the Bullet world. Solid colliders of a body are children of the body's
/// shape; static colliders and triggers have a collision object of their own.
struct ColliderState {
    ColliderState(Collider& owner, std::uint64_t serial);
    ~ColliderState();
    ColliderState(const ColliderState&) = delete;
    ColliderState& operator=(const ColliderState&) = delete;

    Collider* owner;
    /// Order of registration: ties are broken and events ordered by it, never by address.
    std::uint64_t serial;
    /// The body it belongs to; null while static (or not yet placed).
    BodyState* body = nullptr;
    std::unique_ptr<btBoxShape> shape;
    /// Own collision object: static colliders and triggers.
    std::unique_ptr<btCollisionObject> object;
    glm::vec3 halfExtents{0.0f};
    /// Placement of the box centre: relative to the body's frame, or in the world for a static collider.
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int layer = 0;
    bool trigger = false;
    /// Placed in Bullet (as a body's child or with its own object).
    bool attached = false;
    /// Owner or shape must be worked out again at the next flush.
    bool needsResolve = true;

    /// The box where the world has it now.
    OrientedBox WorldBox() const;
};

}  // namespace Platform
