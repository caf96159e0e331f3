#pragma once

// Internal to the physics facility: only its own .cpp files include this header.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class btRigidBody;
class btCompoundShape;

namespace Platform {

class Rigidbody;
struct ColliderState;

/// One enabled Rigidbody's Bullet body and the colliders that make up its shape.
struct BodyState {
    BodyState(Rigidbody& owner, std::uint64_t serial);
    ~BodyState();
    BodyState(const BodyState&) = delete;
    BodyState& operator=(const BodyState&) = delete;

    Rigidbody* owner;
    std::uint64_t serial;
    std::unique_ptr<btRigidBody> body;
    /// The shape when it is not a single centred box: several boxes, an offset one, or none.
    std::unique_ptr<btCompoundShape> compound;
    /// Solid colliders in registration order; the index is the compound child index.
    std::vector<ColliderState*> solids;
    std::vector<ColliderState*> triggers;
    /// The single solid box is the body's shape itself (no compound).
    bool directShape = false;
    bool inWorld = false;
    bool shapeDirty = true;
    int layer = 0;
    /// Linear velocity when the step began, for the relative velocity of collisions.
    glm::vec3 stepStartVelocity{0.0f};
    /// The basis last written back and its quaternion, so an unturned body skips the conversion.
    float writtenBasis[9] = {};
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    glm::vec3 movePosition{0.0f};
    glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Platform
