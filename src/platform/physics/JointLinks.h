#pragma once

// Internal to the physics facility: only its own .cpp files include this header.

#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform {

/// Keeps each enabled joint's Bullet constraint in step with its bodies: made when both are in the world,
/// taken out before either body leaves, so Bullet never holds a constraint on a body that is gone.
class PhysicsWorld::JointLinks {
public:
    explicit JointLinks(BulletWorld& world) : _world(world) {}

    void Add(Joint& joint);
    void Remove(Joint& joint);
    /// Anchor, axes, connected body or collision flag changed: made again from the present pose.
    void FrameChanged(Joint& joint);
    void LimitsChanged(Joint& joint);
    /// The constraint goes back into the world with the new flag; frames kept.
    void CollisionChanged(Joint& joint);
    /// Lets go of every joint on the body, before it leaves the world.
    void BodyRemoved(BodyState& body);
    /// A joint works only while one side is dynamic.
    void BodyKinematicChanged(BodyState& body);
    /// Makes the constraints of joints whose bodies are both in the world (end of a flush).
    void Link();
    /// Lets go of everything without touching the components' bodies (the world is going away).
    void Clear();

private:
    void Unlink(JointState& state);
    void Link(JointState& state);
    static void UpdateEnabled(JointState& state);

    BulletWorld& _world;
};

}  // namespace Platform
