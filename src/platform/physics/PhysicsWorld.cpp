/*
 * Fronts a Bullet world whose work is split among the parts of Impl, which share the state lists
 * in bullet. Adding or changing a collider or body mostly records state and sets dirty flags, and
 * Flush puts the changes in force later. FixedStep runs the cycle: poses in, one step, poses out,
 * contacts collected, callbacks dispatched. Colliders and bodies hold raw pointers to states owned
 * by those lists, so removal and the destructor null these pointers.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>

#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/loop/Motion.h"
#include "platform/physics/BodySync.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Joint.h"
#include "platform/physics/JointLinks.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WorldQueries.h"
#include "platform/scene/Transform.h"

namespace Platform {

struct PhysicsWorld::Impl {
    // The argument is the world's _settings member, declared ahead of _impl and therefore filled
    // by the time this runs.
    explicit Impl(const PhysicsSettings& settings)
        : bullet(settings), joints(bullet), sync(bullet, joints), contacts(bullet), queries(bullet, sync) {}

    // Member order matters: bullet is built before the parts that receive it and destroyed after
    // them. In the same way joints must precede sync, and sync must precede queries.
    BulletWorld bullet;
    JointLinks joints;
    BodySync sync;
    ContactTracker contacts;
    WorldQueries queries;
};

// Creation ------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : _settings(Engine::Current().physicsSettings()), _impl(std::make_unique<Impl>(_settings)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave on OnDisable; anything still here is let go without callbacks.
    BulletWorld& m = _impl->bullet;
    // Constraints go before the bodies they hold.
    _impl->joints.Clear();
    // Owners may outlive the world, so their pointers are nulled; a Rigidbody destroyed later then
    // finds no world to call.
    for (auto& s : m.colliders) {
        if (s->object) m.world.removeCollisionObject(s->object.get());
        s->owner->_state = nullptr;
        s->owner->_world = nullptr;
    }
    for (auto& b : m.bodies) {
        if (b->inWorld) m.world.removeRigidBody(b->body.get());
        b->owner->_state = nullptr;
        b->owner->_world = nullptr;
    }
    // The states own the Bullet objects, so they are freed only after the loops above have taken
    // those objects out of the world.
    m.bodies.clear();
    m.colliders.clear();
}

std::size_t PhysicsWorld::colliderCount() const {
    // Counts attached states, not list entries: a collider whose body was just removed stays
    // listed but is left out until it is attached again.
    return static_cast<std::size_t>(std::count_if(_impl->bullet.colliders.begin(),
                                                  _impl->bullet.colliders.end(),
                                                  [](const auto& s) { return s->attached; }));
}

std::size_t PhysicsWorld::bodyCount() const {
    // AddBody only lists a body, so a new one is not counted until it has been put in the world.
    return static_cast<std::size_t>(std::count_if(_impl->bullet.bodies.begin(), _impl->bullet.bodies.end(),
                                                  [](const auto& b) { return b->inWorld; }));
}

// Settings ------------------------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    // Stored as well as passed on, because AddBody and the Rigidbody setters read it from here
    // when they apply properties. Bullet's setGravity leaves out bodies flagged
    // BT_DISABLE_WORLD_GRAVITY.
    _settings.gravity = gravity;
    _impl->bullet.world.setGravity(ToBt(gravity));
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= Layers::kCount || layer2 < 0 || layer2 >= Layers::kCount) {
        Log::Error("IgnoreLayerCollision: layers {} and {} must be within 0..31", layer1, layer2);
        return;
    }
    _settings.SetIgnore(layer1, layer2, ignore);
    // Pending colliders and bodies enter the world first, so the loop below meets them as well.
    Flush();
    BulletWorld& m = _impl->bullet;
    btCollisionObjectArray& objects = m.world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* object = objects[i];
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        // Group 0 marks a body without solid boxes. It has no layer bit, and countr_zero would
        // return 32, which is no layer.
        if (!proxy || proxy->m_collisionFilterGroup == 0) continue;
        // The group holds a single bit whose position is the layer: 0x20 gives 5. The cast is
        // needed because countr_zero takes unsigned types only, and layer 31 uses the sign bit.
        const int layer = std::countr_zero(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup));
        // Only these two rows of the table changed, so only their objects go through Refilter; the
        // others get their mask written directly.
        if (layer == layer1 || layer == layer2) {
            m.Refilter(*object, proxy->m_collisionFilterGroup, m.Mask(layer));
        } else {
            proxy->m_collisionFilterMask = m.Mask(layer);
        }
    }
}

void PhysicsWorld::BeforeSceneUnload() {
    // The whole scene goes: its overlaps end without exit callbacks into objects about to be destroyed.
    // Whichever hook of the next frame comes first ends this.
    _impl->contacts.SetQuiet(true);
}

void PhysicsWorld::FrameUpdate(float, float) {
    _impl->contacts.SetQuiet(false);
}

// Registration --------------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    // One state per collider: a second registration does nothing.
    if (collider._state) return;
    BulletWorld& m = _impl->bullet;
    // Serials only rise, and states are appended, so the list stays sorted by serial.
    // RemoveCollider's binary search depends on this.
    auto state = std::make_unique<ColliderState>(collider, m.nextSerial++);
    collider._state = state.get();
    collider._world = this;
    m.colliders.push_back(std::move(state));
    m.structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider, bool notify) {
    ColliderState* state = collider._state;
    if (!state) return;
    BulletWorld& m = _impl->bullet;
    // The serial, both object references and the solid test are taken now, because the state is
    // destroyed before the contact tracker is told.
    const std::uint64_t serial = state->serial;
    const Ref<GameObject> ownObject(&collider.gameObject());
    const Ref<GameObject> bodyObject = ContactTracker::BodyObjectOf(collider);
    BodyState* body = state->body;
    const bool wasSolid = state->attached && body && !state->trigger;
    _impl->sync.Detach(*state);
    // The body's shape must not keep the box that goes with this state.
    if (wasSolid) _impl->sync.RebuildShape(*body);
    collider._state = nullptr;
    // Finds the first serial not below the wanted one: among 2, 5 and 9, a search for 5 stops at
    // the second entry. The pointer check then confirms the state before erasing it.
    auto it = std::lower_bound(
        m.colliders.begin(), m.colliders.end(), serial,
        [](const std::unique_ptr<ColliderState>& s, std::uint64_t v) { return s->serial < v; });
    if (it != m.colliders.end() && it->get() == state) m.colliders.erase(it);
    // The state is gone by now, so the tracker gets the serial and references saved above.
    _impl->contacts.ColliderRemoved(collider, serial, ownObject, bodyObject, notify);
}

// Only marks the collider, so several changes before a flush lead to one new placement. A collider
// that is not registered needs nothing, since AddCollider makes it a fresh state.
void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (!collider._state) return;
    collider._state->needsResolve = true;
    _impl->bullet.structureDirty = true;
}

// Takes effect at once, without waiting for a flush. The stored layer is updated even when the
// collider has no Bullet object of its own.
void PhysicsWorld::ColliderLayerChanged(Collider& collider) {
    ColliderState* s = collider._state;
    if (!s) return;
    s->layer = collider.gameObject().layer();
    // A body's solid boxes filter with the body's layer; only queries read theirs.
    if (s->object)
        _impl->bullet.Refilter(*s->object, BulletWorld::Group(s->layer), _impl->bullet.Mask(s->layer));
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb._state) return;
    BulletWorld& m = _impl->bullet;
    auto state = std::make_unique<BodyState>(rb, m.nextSerial++);
    BodyState& b = *state;
    b.layer = rb.gameObject().layer();
    b.compound = std::make_unique<btCompoundShape>();
    // The null motion state means Bullet reports no poses by itself; they are read from the body
    // after a step. The compound starts empty and the inertia at zero.
    btRigidBody::btRigidBodyConstructionInfo info(rb._mass, nullptr, b.compound.get(), btVector3(0, 0, 0));
    b.body = std::make_unique<btRigidBody>(info);
    // The pointer and index lead from a Bullet object back to its BodyState. The address holds
    // while the list grows, since the list stores unique_ptrs.
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyObject);
    const btTransform pose = ToBt(rb.transform().position(), rb.transform().rotation());
    b.body->setWorldTransform(pose);
    // Bullet keeps a second, interpolated pose; without this line it would stay at the origin.
    b.body->setInterpolationWorldTransform(pose);
    rb._state = state.get();
    rb._world = this;
    // Must follow the assignment of rb._state, through which ApplyProperties reaches the Bullet
    // body.
    rb.ApplyProperties(_settings.gravity);
    // Velocities set while the body was out of the world are handed over here; a kinematic body
    // starts at rest.
    if (!rb._isKinematic) {
        b.body->setLinearVelocity(ToBt(rb._velocity));
        b.body->setAngularVelocity(ToBt(rb._angularVelocity));
    }
    m.bodies.push_back(std::move(state));
    m.structureDirty = true;
    // Joints waiting for this body take hold once it is in the world.
    m.jointsDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyState* b = rb._state;
    if (!b) return;
    BulletWorld& m = _impl->bullet;
    // Joints let go first, while the Bullet body they may be attached to still exists.
    _impl->joints.BodyRemoved(*b);
    // Saved so that the getters keep answering without a state, and so that a dynamic body enabled
    // again resumes its motion.
    rb._velocity = ToGlm(b->body->getLinearVelocity());
    rb._angularVelocity = ToGlm(b->body->getAngularVelocity());
    if (b->inWorld) m.world.removeRigidBody(b->body.get());
    // Its colliders become static or join a body further up at the next flush.
    auto release = [&](ColliderState* s) {
        // Triggers have their own Bullet object. Solid boxes are part of the body's compound,
        // which goes away with the body.
        if (s->object) {
            m.world.removeCollisionObject(s->object.get());
            s->object.reset();
        }
        s->body = nullptr;
        s->attached = false;
        s->needsResolve = true;
    };
    for (ColliderState* s : b->solids) release(s);
    for (ColliderState* s : b->triggers) release(s);
    m.structureDirty = true;
    rb._state = nullptr;
    // Destroys the state b points to, so it comes after every use of b and its lists.
    std::erase_if(m.bodies, [&](const std::unique_ptr<BodyState>& p) { return p.get() == b; });
}

void PhysicsWorld::BodyLayerChanged(Rigidbody& rb) {
    BodyState* b = rb._state;
    if (!b) return;
    // Stored even when the body is out of the world, because later insertions take their filter
    // from it.
    b->layer = rb.gameObject().layer();
    // A body without solid boxes keeps group 0, so there is no filter to update.
    if (b->inWorld && !b->solids.empty())
        _impl->bullet.Refilter(*b->body, BulletWorld::Group(b->layer), _impl->bullet.Mask(b->layer));
}

void PhysicsWorld::BodyKinematicChanged(Rigidbody& rb) {
    BodyState* b = rb._state;
    if (!b) return;
    BulletWorld& m = _impl->bullet;
    btRigidBody& body = *b->body;
    // Bullet sorts a body by its static and kinematic flags when it is added, so it leaves before
    // ApplyProperties changes them and is added again below.
    if (b->inWorld) m.world.removeRigidBody(&body);
    rb.ApplyProperties(_settings.gravity);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    // Start from where the transform is, with no motion carried over.
    const btTransform pose = ToBt(rb.transform().position(), rb.transform().rotation());
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    if (b->inWorld) {
        const bool solid = !b->solids.empty();
        // Group and mask 0 keep a body without solid boxes in the world but colliding with
        // nothing.
        m.world.addRigidBody(&body, solid ? BulletWorld::Group(b->layer) : 0, solid ? m.Mask(b->layer) : 0);
        // Triggers are separate Bullet objects and do not follow the body's new pose by
        // themselves.
        _impl->sync.PlaceTriggers(*b);
    }
    _impl->joints.BodyKinematicChanged(*b);
}

void PhysicsWorld::AddJoint(Joint& joint) {
    if (joint._state) return;
    _impl->joints.Add(joint);
    joint._world = this;
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
    _impl->joints.Remove(joint);
}

void PhysicsWorld::JointFrameChanged(Joint& joint) {
    _impl->joints.FrameChanged(joint);
}

void PhysicsWorld::JointLimitsChanged(Joint& joint) {
    _impl->joints.LimitsChanged(joint);
}

void PhysicsWorld::JointCollisionChanged(Joint& joint) {
    _impl->joints.CollisionChanged(joint);
}

void PhysicsWorld::Flush() {
    _impl->sync.Flush();
}

// Queries -------------------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return _impl->queries.Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

void PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                              std::uint32_t layerMask, QueryTriggerInteraction triggers,
                              std::vector<RaycastHit>& hits) {
    _impl->queries.RaycastAll(origin, direction, maxDistance, layerMask, triggers, hits);
}

void PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                              const glm::quat& orientation, std::uint32_t layerMask,
                              QueryTriggerInteraction triggers, std::vector<Collider*>& results) {
    _impl->queries.OverlapBox(center, halfExtents, orientation, layerMask, triggers, results);
}

// Stepping ------------------------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float fixedDeltaTime) {
    Impl& m = *_impl;
    m.contacts.SetQuiet(false);
    m.sync.BeforeStep(fixedDeltaTime);
    // With 0 as the substep limit, Bullet takes one step of exactly the given length and does not
    // accumulate time of its own.
    m.bullet.world.stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    // Poses go back to the transforms before any callback runs, so handlers see where the step
    // left things. All contacts are collected before the first handler can change the world.
    m.sync.AfterStep();
    m.contacts.Collect();
    m.contacts.Dispatch();
    if (!Motion::Reported()) {
        // A box still settling or a ragdoll sinking is motion; bodies asleep are not.
        const auto& bodies = m.bullet.world.getNonStaticRigidBodies();
        for (int i = 0; i < bodies.size(); ++i) {
            // One moving body is enough, so the loop stops at the first. Kinematic bodies are
            // driven by game code and do not count here.
            if (bodies[i]->isActive() && !bodies[i]->isKinematicObject()) {
                Motion::Report();
                break;
            }
        }
    }
}

void PhysicsWorld::SyncTransforms() {
    // Runs the part of FixedStep that comes before the step, with no time passing. Bullet's
    // bounding boxes are then recomputed to match the moved objects, which is why the stale flag
    // can be cleared.
    _impl->sync.BeforeStep(0.0f);
    _impl->bullet.world.updateAabbs();
    _impl->bullet.aabbsStale = false;
}

}  // namespace Platform
