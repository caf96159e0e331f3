#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/loop/EngineSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"

namespace Platform {

class Collider;
class Joint;
class Rigidbody;

/// The physics facility of one engine: a Bullet world holding the enabled colliders and bodies. Created by
/// `engine.System<PhysicsWorld>()` (the first collider or body does it) from the settings the engine read
/// when it was created (`Engine::physicsSettings()`); the fixed step is the engine's and is left alone.
///
/// Each fixed step, after every `FixedUpdate`: transforms moved by game code are pushed into the world
/// (dynamic bodies teleport, kinematic bodies sweep), the world steps once, dynamic bodies' poses are
/// written back into their transforms, and the callbacks of the step are dispatched from the contacts the
/// solver left: trigger exits, then collision enters, trigger enters and trigger stays, each group in the
/// order the colliders were enabled. Handlers may destroy, move, re-layer or switch bodies freely.
///
/// Conventions: a collision's contact normal points from the other collider towards the receiver, and its
/// relative velocity is the other body's velocity minus the receiver's. Triggers report against any
/// collider when at least one side has a Rigidbody (kinematic bodies and static colliders included).
class PhysicsWorld final : public EngineSystem {
public:
    /// Starts from the current engine's physics settings.
    PhysicsWorld();
    /// Lets go of anything still registered, without callbacks.
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Syncs transforms in, steps once, writes poses back and dispatches the step's callbacks.
    void FixedStep(float fixedDeltaTime) override;
    /// Ends the quiet period of a scene unload.
    void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;
    /// The unloading scene's overlaps end without exit callbacks.
    void BeforeSceneUnload() override;

    // Settings ------------------------------------------------------------------------------------------

    /// The settings in force: the engine's, with run-time changes.
    const PhysicsSettings& settings() const { return _settings; }
    const glm::vec3& gravity() const { return _settings.gravity; }
    /// Acts on every body that uses gravity from the next step on.
    void SetGravity(const glm::vec3& gravity);
    /// Whether queries with `QueryTriggerInteraction::UseGlobal` report triggers.
    bool queriesHitTriggers() const { return _settings.queriesHitTriggers; }
    void SetQueriesHitTriggers(bool value) { _settings.queriesHitTriggers = value; }
    /// Turns collisions between two layers off or on; existing overlaps of the pair end at the next step.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    /// True when the two layers do not collide.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const { return _settings.Ignores(layer1, layer2); }

    // Queries (see `Physics`) ---------------------------------------------------------------------------

    /// The nearest hit along the ray (`Physics::Raycast`).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask, QueryTriggerInteraction triggers);
    /// Every hit along the ray, nearest first, into `hits` (cleared first).
    void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                    std::uint32_t layerMask, QueryTriggerInteraction triggers, std::vector<RaycastHit>& hits);
    /// The colliders overlapping the box, in the order they were enabled, into `results` (cleared first).
    void OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                    std::uint32_t layerMask, QueryTriggerInteraction triggers,
                    std::vector<Collider*>& results);
    /// Pushes transforms moved by game code into the world now.
    void SyncTransforms();

    /// Colliders and bodies in the world (for tools and tests).
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;

private:
    friend class Collider;
    friend class Joint;
    friend class Rigidbody;
    // The parts, each with a header of its own inside this folder (where Bullet's headers stay); nested so
    // they share this class's access to the components.
    struct Impl;
    class BodySync;
    class ContactTracker;
    class JointLinks;
    class WorldQueries;

    // Called by the components.
    void AddCollider(Collider& collider);
    /// Takes it out of the world; with `notify`, its trigger overlaps end with exit callbacks.
    void RemoveCollider(Collider& collider, bool notify = true);
    /// Shape, size or trigger flag changed: the collider is placed again at the next flush.
    void ColliderChanged(Collider& collider);
    void ColliderLayerChanged(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyLayerChanged(Rigidbody& body);
    void BodyKinematicChanged(Rigidbody& body);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    /// Anchor, axes or connected body changed: the joint takes hold again at the next flush.
    void JointFrameChanged(Joint& joint);
    void JointLimitsChanged(Joint& joint);
    void JointCollisionChanged(Joint& joint);
    /// Applies pending registrations and shape changes (before a step or a query).
    void Flush();

    PhysicsSettings _settings;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Platform
