#pragma once

// Internal to the physics facility: only its own .cpp files include this header.

#include "platform/physics/BulletWorld.h"
#include "platform/physics/JointLinks.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform {

/// Keeps Bullet and the scene in step: places colliders in the world (on their body or static), builds
/// bodies' shapes, pushes transforms moved by game code in before a step and writes dynamic bodies' poses
/// back after it.
class PhysicsWorld::BodySync {
public:
    BodySync(BulletWorld& world, JointLinks& joints) : _world(world), _joints(joints) {}

    /// Applies pending registrations and shape changes (before a step or a query), then lets waiting joints
    /// take hold.
    void Flush();
    /// Takes a collider out of Bullet; a body it was part of rebuilds its shape at the next flush.
    void Detach(ColliderState& state);
    /// Builds the body's shape again from its solid colliders.
    void RebuildShape(BodyState& body);
    /// Puts the body's triggers where the body is.
    void PlaceTriggers(BodyState& body);
    /// Pushes transforms moved by game code (and `MovePosition`/`MoveRotation`) into the world. `step` > 0:
    /// also applies drag and notes the velocities the step starts from.
    void BeforeStep(float step);
    /// Writes dynamic bodies' poses into their transforms after a step.
    void AfterStep();

private:
    /// The enabled body the collider belongs to: the nearest up its object and parents; null for none.
    static BodyState* FindOwner(const Collider& collider);
    /// Places colliders, rebuilds shapes and adds new bodies.
    void FlushStructure();
    void Attach(ColliderState& state, BodyState* owner);
    void AddToWorld(BodyState& body);
    void WriteBack(BodyState& body, Transform& transform);

    BulletWorld& _world;
    JointLinks& _joints;
};

}  // namespace Platform
