#pragma once

// Internal to the physics facility: only its own .cpp files include this header.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BodyState.h"
#include "platform/physics/ColliderState.h"
#include "platform/physics/JointState.h"
#include "platform/physics/PhysicsSettings.h"

namespace Platform {

/// What a Bullet collision object's user pointer is.
constexpr int kBodyObject = 1;
constexpr int kColliderObject = 2;

/// Layers through the group and mask bits, plus the pairs that can never matter: two static colliders,
/// two parts of one body, and two solid sides neither of which is dynamic.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// One `PhysicsWorld`'s Bullet world and the states of the colliders and bodies in it: what the parts that
/// sync bodies, track contacts and answer queries share.
struct BulletWorld {
    /// `settings` are the owning world's, which outlive this.
    explicit BulletWorld(const PhysicsSettings& settings);
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    /// The settings in force, run-time changes included.
    const PhysicsSettings& settings;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
    /// What joints without a connected body hold to: never in the world, it outlives their constraints.
    btRigidBody fixedBody{btRigidBody::btRigidBodyConstructionInfo(0, nullptr, nullptr)};

    std::vector<std::unique_ptr<BodyState>> bodies;         // registration order
    std::vector<std::unique_ptr<ColliderState>> colliders;  // registration order, which is serial order
    std::vector<std::unique_ptr<JointState>> joints;        // registration order
    bool jointsDirty = false;
    std::uint64_t nextSerial = 1;
    bool structureDirty = false;
    std::vector<std::unique_ptr<btBoxShape>> retiredShapes;  // kept until no compound uses them
    // Bodies moved since Bullet last refreshed the broadphase boxes; queries refresh them first.
    bool aabbsStale = false;

    static int Group(int layer) { return static_cast<int>(1u << layer); }
    int Mask(int layer) const {
        return static_cast<int>(settings.collisionMasks[static_cast<std::size_t>(layer)]);
    }

    /// The registered collider with this serial; null once it left.
    ColliderState* Find(std::uint64_t serial) const {
        auto it = std::lower_bound(
            colliders.begin(), colliders.end(), serial,
            [](const std::unique_ptr<ColliderState>& s, std::uint64_t v) { return s->serial < v; });
        return it != colliders.end() && (*it)->serial == serial ? it->get() : nullptr;
    }

    /// New group and mask for an object in the world: the broadphase proxy is made again so that pairs
    /// are dropped and found under the new filter.
    void Refilter(btCollisionObject& object, int group, int mask);

    // Read for every pair and contact point of a step: kept inline.

    /// The body an object belongs to; null for a static collider.
    static BodyState* OwnerOf(const btCollisionObject* object) {
        if (object->getUserIndex() == kBodyObject) return static_cast<BodyState*>(object->getUserPointer());
        if (object->getUserIndex() == kColliderObject)
            return static_cast<ColliderState*>(object->getUserPointer())->body;
        return nullptr;
    }
    /// The collider a contact point of `object` lies on (`index` is the compound child for bodies).
    static ColliderState* Resolve(const btCollisionObject* object, int index) {
        if (object->getUserIndex() == kColliderObject)
            return static_cast<ColliderState*>(object->getUserPointer());
        if (object->getUserIndex() != kBodyObject) return nullptr;
        auto* body = static_cast<BodyState*>(object->getUserPointer());
        if (body->directShape) return body->solids.front();
        if (index >= 0 && static_cast<std::size_t>(index) < body->solids.size())
            return body->solids[static_cast<std::size_t>(index)];
        return nullptr;
    }
    /// The object stands for exactly one collider, whatever the contact point.
    static bool IsSingle(const btCollisionObject* object) {
        return object->getUserIndex() == kColliderObject ||
               (object->getUserIndex() == kBodyObject &&
                static_cast<const BodyState*>(object->getUserPointer())->directShape);
    }
    /// Every collider the object stands for, into `out`.
    static void AppendColliders(const btCollisionObject* object, std::vector<ColliderState*>& out);
};

}  // namespace Platform
