#pragma once

// Internal to the physics facility: only its own .cpp files include this header.

#include <cstdint>
#include <memory>

#include <btBulletDynamicsCommon.h>

namespace Platform {

class Joint;
struct BodyState;

/// How much of a joint's positional error is corrected per step: Bullet's default (0.2) lets a ragdoll's
/// knees come apart by centimetres on landing; this closes the gap within a step or two.
constexpr float kJointErp = 0.8f;

/// One enabled joint's share of the Bullet world: its constraint while both bodies are there.
struct JointState {
    JointState(Joint& owner, std::uint64_t serial) : owner(&owner), serial(serial) {}
    JointState(const JointState&) = delete;
    JointState& operator=(const JointState&) = delete;

    Joint* owner;
    std::uint64_t serial;
    /// Null while the joint waits for its bodies.
    std::unique_ptr<btTypedConstraint> constraint;
    /// The joint's own body and the connected one; `other` is null for the world.
    BodyState* self = nullptr;
    BodyState* other = nullptr;
    /// What Bullet ties: this body (its side A) and the connected body or the world's fixed body (side B).
    btRigidBody* bodyA = nullptr;
    btRigidBody* bodyB = nullptr;
    /// The joint frame (origin at the anchor, x along the main axis, y along the second) in each body's
    /// frame, as taken when the joint took hold.
    btTransform frameInA = btTransform::getIdentity();
    btTransform frameInB = btTransform::getIdentity();
    /// A missing own body was reported once.
    bool reported = false;
};

}  // namespace Platform
