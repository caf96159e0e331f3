#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/loop/Engine.h"
#include "platform/loop/FatalError.h"
#include "platform/loop/Log.h"
#include "platform/physics/BodyState.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderState.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {

// What a Bullet collision object's user pointer is.
constexpr int kBodyObject = 1;
constexpr int kColliderObject = 2;
// Bullet cannot trace an infinite ray; nothing in a level is this far away.
constexpr float kMaxRayLength = 1.0e6f;
// Boxes thinner than this are thickened so Bullet's margins stay valid.
constexpr float kMinHalfExtent = 1.0e-4f;
constexpr float kDefaultMargin = 0.04f;

btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform ToBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

BodyState* OwnerOf(const btCollisionObject* object) {
    if (object->getUserIndex() == kBodyObject) return static_cast<BodyState*>(object->getUserPointer());
    if (object->getUserIndex() == kColliderObject)
        return static_cast<ColliderState*>(object->getUserPointer())->body;
    return nullptr;
}

// Layers through the group and mask bits, plus the pairs that can never matter: two static colliders,
// two parts of one body, and two solid sides neither of which is dynamic.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (OwnerOf(a) == OwnerOf(b)) return false;  // both static, or one body
        const bool trigger = ((a->getCollisionFlags() | b->getCollisionFlags()) &
                              btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        return trigger || !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    }
};

struct PairKey {
    std::uint64_t a = 0;  // the lower serial
    std::uint64_t b = 0;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
    bool Has(std::uint64_t s) const { return a == s || b == s; }
};

PairKey MakeKey(std::uint64_t x, std::uint64_t y) {
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

struct TriggerPair {
    PairKey key;
    bool enteredA = false;
    bool enteredB = false;
};

struct ContactEntry {
    PairKey key;
    int manifold;
    int point;
    bool swapped;  // key.a lies on the manifold's second body

    friend bool operator<(const ContactEntry& x, const ContactEntry& y) {
        if (x.key != y.key) return x.key < y.key;
        if (x.manifold != y.manifold) return x.manifold < y.manifold;
        return x.point < y.point;
    }
};

struct CandidateCollector final : btBroadphaseRayCallback {
    explicit CandidateCollector(std::vector<const btCollisionObject*>& out) : _out(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        _out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<const btCollisionObject*>& _out;
};

struct Placement {
    glm::vec3 halfExtents;
    glm::vec3 position;  // box centre, in the world or relative to the body
    glm::quat rotation;
};

// Where a collider's box is: in the world, or relative to the frame (position and rotation, no scale) of
// the body's transform.
Placement ComputePlacement(const Collider& collider, const Rigidbody* body) {
    const Transform& t = collider.transform();
    const Collider::LocalBox box = collider.localBox();
    const glm::vec3 scale = t.lossyScale();
    Placement p;
    p.halfExtents = glm::max(glm::abs(box.size * scale) * 0.5f, glm::vec3(kMinHalfExtent));
    if (body && &body->transform() == &t) {
        p.position = box.center * scale;
        p.rotation = glm::quat(1, 0, 0, 0);
        return p;
    }
    const glm::vec3 center = t.TransformPoint(box.center);
    const glm::quat rotation = t.rotation();
    if (!body) {
        p.position = center;
        p.rotation = rotation;
        return p;
    }
    const glm::quat inverseBody = glm::inverse(body->transform().rotation());
    p.position = inverseBody * (center - body->transform().position());
    p.rotation = glm::normalize(inverseBody * rotation);
    return p;
}

bool NearlyIdentity(const ColliderState& s) {
    return glm::dot(s.position, s.position) < 1e-12f && std::abs(s.rotation.w) > 1.0f - 1e-7f;
}

std::unique_ptr<btBoxShape> MakeBox(const glm::vec3& halfExtents) {
    auto shape = std::make_unique<btBoxShape>(ToBt(halfExtents));
    const float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    if (smallest < kDefaultMargin) shape->setMargin(smallest);
    return shape;
}

bool SameBasis(const btMatrix3x3& basis, const float (&cached)[9]) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (basis[r][c] != cached[r * 3 + c]) return false;
        }
    }
    return true;
}

// Writes a world pose into a transform, touching only what changed.
void WritePose(Transform& t, const glm::vec3& position, const glm::quat& rotation) {
    if (Transform* parent = t.parent()) {
        const glm::vec3 local = parent->InverseTransformPoint(position);
        const glm::quat localRotation = glm::inverse(parent->rotation()) * rotation;
        if (local != t.localPosition()) t.SetLocalPosition(local);
        if (localRotation != t.localRotation()) t.SetLocalRotation(localRotation);
        return;
    }
    if (position != t.localPosition()) t.SetLocalPosition(position);
    if (rotation != t.localRotation()) t.SetLocalRotation(rotation);
}

}  // namespace

struct PhysicsWorld::Event {
    enum class Kind : std::uint8_t { TriggerExit, CollisionEnter, TriggerEnter, TriggerStay };
    Kind kind = Kind::TriggerExit;
    PairKey key;
    Ref<Collider> a;
    Ref<Collider> b;
    bool enteredA = false;
    bool enteredB = false;
    int collision = -1;  // index of side a's Collision; side b's follows it
    bool done = false;

    static Event Make(Kind kind, const PairKey& key) {
        Event e;
        e.kind = kind;
        e.key = key;
        return e;
    }
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;

    std::vector<std::unique_ptr<BodyState>> bodies;         // registration order
    std::vector<std::unique_ptr<ColliderState>> colliders;  // registration order, which is serial order
    std::uint64_t nextSerial = 1;
    bool structureDirty = false;
    std::vector<std::unique_ptr<btBoxShape>> retiredShapes;  // kept until no compound uses them

    std::vector<PairKey> contactPairs;      // solid pairs touching after the last step
    std::vector<TriggerPair> triggerPairs;  // trigger pairs overlapping after the last step
    std::vector<ContactEntry> contactScratch;
    std::vector<PairKey> contactKeys;
    std::vector<PairKey> triggerScratch;
    std::vector<TriggerPair> triggerNext;
    std::vector<Event> events, enters, stays;
    std::vector<Collision> collisions;
    bool dispatching = false;
    bool suppressRemovalEvents = false;
    // Bodies moved since Bullet last refreshed the broadphase boxes; queries refresh them first.
    bool aabbsStale = false;

    std::vector<const btCollisionObject*> candidates;
    std::vector<ColliderState*> found;
    // One receiver list per nesting level, so a handler that causes more callbacks gets its own.
    std::vector<std::vector<Ref<Component>>> receiverLists;
    std::size_t receiverDepth = 0;

    static int Group(int layer) { return static_cast<int>(1u << layer); }
    int Mask(const PhysicsSettings& s, int layer) const {
        return static_cast<int>(s.collisionMasks[static_cast<std::size_t>(layer)]);
    }

    ColliderState* Find(std::uint64_t serial) const {
        auto it = std::lower_bound(
            colliders.begin(), colliders.end(), serial,
            [](const std::unique_ptr<ColliderState>& s, std::uint64_t v) { return s->serial < v; });
        return it != colliders.end() && (*it)->serial == serial ? it->get() : nullptr;
    }

    TriggerPair* FindPair(const PairKey& key) {
        auto it = std::lower_bound(triggerPairs.begin(), triggerPairs.end(), key,
                                   [](const TriggerPair& p, const PairKey& k) { return p.key < k; });
        return it != triggerPairs.end() && it->key == key ? &*it : nullptr;
    }

    // The collider a contact point of `object` lies on (`index` is the compound child for bodies).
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

    // The object stands for exactly one collider, whatever the contact point.
    static bool IsSingle(const btCollisionObject* object) {
        return object->getUserIndex() == kColliderObject ||
               (object->getUserIndex() == kBodyObject &&
                static_cast<const BodyState*>(object->getUserPointer())->directShape);
    }

    static void AppendColliders(const btCollisionObject* object, std::vector<ColliderState*>& out) {
        if (object->getUserIndex() == kColliderObject) {
            out.push_back(static_cast<ColliderState*>(object->getUserPointer()));
        } else if (object->getUserIndex() == kBodyObject) {
            const auto* body = static_cast<const BodyState*>(object->getUserPointer());
            out.insert(out.end(), body->solids.begin(), body->solids.end());
        }
    }

    // Colliders whose objects' broadphase boxes the ray crosses, into `found`.
    void CollectRay(const glm::vec3& origin, const glm::vec3& dir, float reach) {
        const btVector3 from = ToBt(origin);
        const btVector3 to = ToBt(origin + dir * reach);
        candidates.clear();
        CandidateCollector collector(candidates);
        const btVector3 unit = ToBt(dir);
        for (int i = 0; i < 3; ++i) {
            collector.m_rayDirectionInverse[i] =
                unit[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / unit[i];
            collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0.0f;
        }
        collector.m_lambda_max = unit.dot(to - from);
        broadphase.rayTest(from, to, collector);
        found.clear();
        for (const btCollisionObject* object : candidates) AppendColliders(object, found);
    }

    // New group and mask for an object in the world: the broadphase proxy is made again so that pairs
    // are dropped and found under the new filter.
    void Refilter(btCollisionObject& object, int group, int mask) {
        btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (!proxy) return;
        proxy->m_collisionFilterGroup = group;
        proxy->m_collisionFilterMask = mask;
        world.refreshBroadphaseProxy(&object);
    }

    glm::vec3 VelocityOf(const ColliderState* s) const {
        if (!s || !s->body) return glm::vec3(0.0f);
        if (s->body->body->isKinematicObject()) return ToGlm(s->body->body->getLinearVelocity());
        return s->body->stepStartVelocity;
    }
};

// Creation ------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : _settings(Engine::Current().physicsSettings()), _impl(std::make_unique<Impl>()) {
    _impl->world.setGravity(ToBt(_settings.gravity));
    _impl->world.getPairCache()->setOverlapFilterCallback(&_impl->filter);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave on OnDisable; anything still here is let go without callbacks.
    Impl& m = *_impl;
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
    m.bodies.clear();
    m.colliders.clear();
}

std::size_t PhysicsWorld::colliderCount() const {
    return static_cast<std::size_t>(std::count_if(_impl->colliders.begin(), _impl->colliders.end(),
                                                  [](const auto& s) { return s->attached; }));
}

std::size_t PhysicsWorld::bodyCount() const {
    return static_cast<std::size_t>(
        std::count_if(_impl->bodies.begin(), _impl->bodies.end(), [](const auto& b) { return b->inWorld; }));
}

// Settings ------------------------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _settings.gravity = gravity;
    _impl->world.setGravity(ToBt(gravity));
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= Layers::kCount || layer2 < 0 || layer2 >= Layers::kCount) {
        Log::Error("IgnoreLayerCollision: layers {} and {} must be within 0..31", layer1, layer2);
        return;
    }
    _settings.SetIgnore(layer1, layer2, ignore);
    Flush();
    Impl& m = *_impl;
    btCollisionObjectArray& objects = m.world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* object = objects[i];
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (!proxy || proxy->m_collisionFilterGroup == 0) continue;
        const int layer = std::countr_zero(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup));
        if (layer == layer1 || layer == layer2) {
            m.Refilter(*object, proxy->m_collisionFilterGroup, m.Mask(_settings, layer));
        } else {
            proxy->m_collisionFilterMask = m.Mask(_settings, layer);
        }
    }
}

void PhysicsWorld::BeforeSceneUnload() {
    // The whole scene goes: its overlaps end without exit callbacks into objects about to be destroyed.
    // Whichever hook of the next frame comes first ends this.
    _impl->suppressRemovalEvents = true;
}

void PhysicsWorld::FrameUpdate(float, float) {
    _impl->suppressRemovalEvents = false;
}

// Registration --------------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider._state) return;
    Impl& m = *_impl;
    auto state = std::make_unique<ColliderState>(collider, m.nextSerial++);
    collider._state = state.get();
    collider._world = this;
    m.colliders.push_back(std::move(state));
    m.structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider, bool notify) {
    ColliderState* state = collider._state;
    if (!state) return;
    Impl& m = *_impl;
    const std::uint64_t serial = state->serial;
    const Ref<GameObject> ownObject(&collider.gameObject());
    const Ref<GameObject> bodyObject = BodyObjectOf(collider);
    BodyState* body = state->body;
    const bool wasSolid = state->attached && body && !state->trigger;
    Detach(*state);
    // The body's shape must not keep the box that goes with this state.
    if (wasSolid) RebuildShape(*body);
    collider._state = nullptr;
    auto it = std::lower_bound(
        m.colliders.begin(), m.colliders.end(), serial,
        [](const std::unique_ptr<ColliderState>& s, std::uint64_t v) { return s->serial < v; });
    if (it != m.colliders.end() && it->get() == state) m.colliders.erase(it);
    std::erase_if(m.contactPairs, [&](const PairKey& k) { return k.Has(serial); });
    if (notify) {
        DeliverExitsOf(collider, serial, ownObject, bodyObject);
    } else {
        std::erase_if(m.triggerPairs, [&](const TriggerPair& p) { return p.key.Has(serial); });
    }
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (!collider._state) return;
    collider._state->needsResolve = true;
    _impl->structureDirty = true;
}

void PhysicsWorld::ColliderLayerChanged(Collider& collider) {
    ColliderState* s = collider._state;
    if (!s) return;
    s->layer = collider.gameObject().layer();
    // A body's solid boxes filter with the body's layer; only queries read theirs.
    if (s->object) _impl->Refilter(*s->object, Impl::Group(s->layer), _impl->Mask(_settings, s->layer));
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb._state) return;
    Impl& m = *_impl;
    auto state = std::make_unique<BodyState>(rb, m.nextSerial++);
    BodyState& b = *state;
    b.layer = rb.gameObject().layer();
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rb._mass, nullptr, b.compound.get(), btVector3(0, 0, 0));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyObject);
    const btTransform pose = ToBt(rb.transform().position(), rb.transform().rotation());
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    rb._state = state.get();
    rb._world = this;
    rb.ApplyProperties(_settings.gravity);
    if (!rb._isKinematic) {
        b.body->setLinearVelocity(ToBt(rb._velocity));
        b.body->setAngularVelocity(ToBt(rb._angularVelocity));
    }
    m.bodies.push_back(std::move(state));
    m.structureDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyState* b = rb._state;
    if (!b) return;
    Impl& m = *_impl;
    rb._velocity = ToGlm(b->body->getLinearVelocity());
    rb._angularVelocity = ToGlm(b->body->getAngularVelocity());
    if (b->inWorld) m.world.removeRigidBody(b->body.get());
    // Its colliders become static or join a body further up at the next flush.
    auto release = [&](ColliderState* s) {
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
    std::erase_if(m.bodies, [&](const std::unique_ptr<BodyState>& p) { return p.get() == b; });
}

void PhysicsWorld::BodyLayerChanged(Rigidbody& rb) {
    BodyState* b = rb._state;
    if (!b) return;
    b->layer = rb.gameObject().layer();
    if (b->inWorld && !b->solids.empty())
        _impl->Refilter(*b->body, Impl::Group(b->layer), _impl->Mask(_settings, b->layer));
}

void PhysicsWorld::BodyKinematicChanged(Rigidbody& rb) {
    BodyState* b = rb._state;
    if (!b) return;
    Impl& m = *_impl;
    btRigidBody& body = *b->body;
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
        m.world.addRigidBody(&body, solid ? Impl::Group(b->layer) : 0,
                             solid ? m.Mask(_settings, b->layer) : 0);
        PlaceTriggers(*b);
    }
}

BodyState* PhysicsWorld::FindOwner(const Collider& collider) {
    for (Transform* t = &collider.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            if (rb && rb->_state) return rb->_state;
        }
    }
    return nullptr;
}

Ref<GameObject> PhysicsWorld::BodyObjectOf(const Collider& collider) const {
    const ColliderState* s = collider._state;
    if (!s || !s->body) return nullptr;
    GameObject* object = &s->body->owner->gameObject();
    return object == &collider.gameObject() ? nullptr : object;
}

bool PhysicsWorld::IsCurrent(const Collider* collider, std::uint64_t serial) const {
    return collider && collider->_state && collider->_state->serial == serial;
}

// Structure -----------------------------------------------------------------------------------------------

void PhysicsWorld::Flush() {
    Impl& m = *_impl;
    if (!m.structureDirty) return;
    m.structureDirty = false;
    // A new body claims the colliders below it.
    for (auto& b : m.bodies) {
        if (b->inWorld) continue;
        for (Collider* c : b->owner->gameObject().GetComponentsInChildren<Collider>()) {
            if (c->_state) c->_state->needsResolve = true;
        }
    }
    for (auto& s : m.colliders) {
        if (!s->needsResolve) continue;
        s->needsResolve = false;
        Detach(*s);
        Attach(*s, FindOwner(*s->owner));
    }
    for (auto& b : m.bodies) {
        if (b->shapeDirty) RebuildShape(*b);
    }
    for (auto& b : m.bodies) {
        if (!b->inWorld) AddToWorld(*b);
    }
    m.retiredShapes.clear();
}

void PhysicsWorld::Attach(ColliderState& s, BodyState* owner) {
    Impl& m = *_impl;
    Collider& collider = *s.owner;
    const Placement p = ComputePlacement(collider, owner ? owner->owner : nullptr);
    s.layer = collider.gameObject().layer();
    s.trigger = collider.isTrigger();
    if (!s.shape || p.halfExtents != s.halfExtents) {
        if (s.shape) m.retiredShapes.push_back(std::move(s.shape));
        s.shape = MakeBox(p.halfExtents);
        s.halfExtents = p.halfExtents;
    }
    s.position = p.position;
    s.rotation = p.rotation;
    s.body = owner;
    s.attached = true;
    auto bySerial = [](const ColliderState* x, const ColliderState* y) { return x->serial < y->serial; };
    if (owner && !s.trigger) {
        owner->solids.insert(std::upper_bound(owner->solids.begin(), owner->solids.end(), &s, bySerial), &s);
        owner->shapeDirty = true;
        return;
    }
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *s.object;
    object.setCollisionShape(s.shape.get());
    object.setUserPointer(&s);
    object.setUserIndex(kColliderObject);
    int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    if (owner) {
        owner->triggers.insert(std::upper_bound(owner->triggers.begin(), owner->triggers.end(), &s, bySerial),
                               &s);
        object.setWorldTransform(owner->body->getWorldTransform() * ToBt(s.position, s.rotation));
        object.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        object.setWorldTransform(ToBt(s.position, s.rotation));
        object.forceActivationState(ISLAND_SLEEPING);
    }
    m.world.addCollisionObject(&object, Impl::Group(s.layer), m.Mask(_settings, s.layer));
}

void PhysicsWorld::Detach(ColliderState& s) {
    if (!s.attached) return;
    Impl& m = *_impl;
    if (s.object) {
        m.world.removeCollisionObject(s.object.get());
        s.object.reset();
    }
    if (BodyState* b = s.body) {
        if (s.trigger) {
            std::erase(b->triggers, &s);
        } else {
            std::erase(b->solids, &s);
            b->shapeDirty = true;
            m.structureDirty = true;
        }
    }
    s.body = nullptr;
    s.attached = false;
}

void PhysicsWorld::RebuildShape(BodyState& b) {
    Impl& m = *_impl;
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    b.directShape = b.solids.size() == 1 && NearlyIdentity(*b.solids.front());
    if (b.directShape) {
        shape = b.solids.front()->shape.get();
    } else {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (const ColliderState* s : b.solids)
            compound->addChildShape(ToBt(s->position, s->rotation), s->shape.get());
        shape = compound.get();
    }
    b.body->setCollisionShape(shape);
    // The old compound goes only once the proxy (and the pairs caching it) is rebuilt.
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    b.compound = std::move(compound);
    b.owner->ApplyProperties(_settings.gravity);
    if (b.inWorld) {
        const bool solid = !b.solids.empty();
        m.Refilter(*b.body, solid ? Impl::Group(b.layer) : 0, solid ? m.Mask(_settings, b.layer) : 0);
    }
    b.shapeDirty = false;
}

void PhysicsWorld::AddToWorld(BodyState& b) {
    Impl& m = *_impl;
    const Transform& t = b.owner->transform();
    const btTransform pose = ToBt(t.position(), t.rotation());
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    const bool solid = !b.solids.empty();
    m.world.addRigidBody(b.body.get(), solid ? Impl::Group(b.layer) : 0,
                         solid ? m.Mask(_settings, b.layer) : 0);
    b.inWorld = true;
    PlaceTriggers(b);
}

void PhysicsWorld::WriteBack(BodyState& b, Transform& t) {
    const btTransform& pose = b.body->getWorldTransform();
    const btMatrix3x3& basis = pose.getBasis();
    // Turning the basis back into a quaternion costs; bodies that keep their rotation skip it.
    if (!SameBasis(basis, b.writtenBasis)) {
        b.writtenRotation = ToGlm(pose.getRotation());
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) b.writtenBasis[r * 3 + c] = basis[r][c];
        }
    }
    WritePose(t, ToGlm(pose.getOrigin()), b.writtenRotation);
}

void PhysicsWorld::PlaceTriggers(BodyState& b) {
    if (b.triggers.empty()) return;
    const btTransform& pose = b.body->getWorldTransform();
    for (ColliderState* s : b.triggers) s->object->setWorldTransform(pose * ToBt(s->position, s->rotation));
}

// Stepping ------------------------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float fixedDeltaTime) {
    Impl& m = *_impl;
    m.suppressRemovalEvents = false;
    SyncBeforeStep(fixedDeltaTime);
    m.world.stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    SyncAfterStep();
    CollectEvents();
    DispatchEvents();
}

void PhysicsWorld::SyncTransforms() {
    SyncBeforeStep(0.0f);
    _impl->world.updateAabbs();
    _impl->aabbsStale = false;
}

void PhysicsWorld::PrepareQuery() {
    Flush();
    if (_impl->aabbsStale) {
        _impl->world.updateAabbs();
        _impl->aabbsStale = false;
    }
}

void PhysicsWorld::SyncBeforeStep(float step) {
    Impl& m = *_impl;
    Flush();
    for (auto& bp : m.bodies) {
        BodyState& b = *bp;
        Rigidbody& rb = *b.owner;
        Transform& t = rb.transform();
        btRigidBody& body = *b.body;
        bool moved = false;
        glm::vec3 position;
        glm::quat rotation;
        if (b.hasMovePosition || b.hasMoveRotation) {
            const btTransform& current = body.getWorldTransform();
            position = b.hasMovePosition ? b.movePosition
                                         : (t.hasChanged() ? t.position() : ToGlm(current.getOrigin()));
            rotation = b.hasMoveRotation ? b.moveRotation
                                         : (t.hasChanged() ? t.rotation() : ToGlm(current.getRotation()));
            b.hasMovePosition = b.hasMoveRotation = false;
            WritePose(t, position, rotation);
            moved = true;
        } else if (t.hasChanged()) {
            position = t.position();
            rotation = t.rotation();
            moved = true;
        }
        if (moved) {
            const btTransform pose = ToBt(position, rotation);
            // A kinematic body keeps its previous pose as the start of its motion, so it sweeps and
            // pushes; a dynamic body is teleported.
            if (body.isKinematicObject()) {
                body.setWorldTransform(pose);
            } else {
                body.setCenterOfMassTransform(pose);
            }
        }
        if (step > 0.0f && !rb._isKinematic) {
            rb.ApplyDrag(step);
            b.stepStartVelocity = ToGlm(body.getLinearVelocity());
        }
    }
    for (auto& sp : m.colliders) {
        ColliderState& s = *sp;
        if (!s.attached) continue;
        Collider& collider = *s.owner;
        if (!collider.transform().hasChanged()) continue;
        // Re-parenting can hand a collider to another body.
        BodyState* owner = FindOwner(collider);
        if (owner != s.body) {
            s.needsResolve = true;
            m.structureDirty = true;
            continue;
        }
        const Placement p = ComputePlacement(collider, owner ? owner->owner : nullptr);
        if (p.halfExtents != s.halfExtents) {
            s.needsResolve = true;
            m.structureDirty = true;
            continue;
        }
        if (p.position == s.position && p.rotation == s.rotation) continue;
        s.position = p.position;
        s.rotation = p.rotation;
        if (!s.body) {
            s.object->setWorldTransform(ToBt(s.position, s.rotation));
            m.world.updateSingleAabb(s.object.get());
        } else if (!s.trigger) {
            s.body->shapeDirty = true;
            m.structureDirty = true;
        }
    }
    Flush();
    for (auto& b : m.bodies) {
        PlaceTriggers(*b);
        b->owner->transform().SetHasChanged(false);
    }
    for (auto& s : m.colliders) s->owner->transform().SetHasChanged(false);
}

void PhysicsWorld::SyncAfterStep() {
    Impl& m = *_impl;
    m.aabbsStale = true;
    for (auto& bp : m.bodies) {
        BodyState& b = *bp;
        if (!b.inWorld) continue;
        btRigidBody& body = *b.body;
        Transform& t = b.owner->transform();
        if (!body.isKinematicObject()) WriteBack(b, t);
        PlaceTriggers(b);
        // What the world wrote is no change by game code.
        t.SetHasChanged(false);
        for (ColliderState* s : b.solids) s->owner->transform().SetHasChanged(false);
        for (ColliderState* s : b.triggers) s->owner->transform().SetHasChanged(false);
    }
}

// Events --------------------------------------------------------------------------------------------------

void PhysicsWorld::CollectEvents() {
    Impl& m = *_impl;
    m.contactScratch.clear();
    m.triggerScratch.clear();
    const int manifolds = m.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const bool trigger = ((a->getCollisionFlags() | b->getCollisionFlags()) &
                              btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        if (!trigger && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) continue;
        if (Impl::IsSingle(a) && Impl::IsSingle(b)) {
            // One collider on each side: one entry stands for every point of the manifold.
            bool touching = !trigger;
            for (int j = 0; j < points && !touching; ++j)
                touching = manifold->getContactPoint(j).getDistance() <= 0.0f;
            if (!touching) continue;
            const ColliderState* ca = Impl::Resolve(a, -1);
            const ColliderState* cb = Impl::Resolve(b, -1);
            if (trigger) {
                m.triggerScratch.push_back(MakeKey(ca->serial, cb->serial));
            } else {
                m.contactScratch.push_back(
                    ContactEntry{MakeKey(ca->serial, cb->serial), i, -1, cb->serial < ca->serial});
            }
            continue;
        }
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            // Triggers report real overlap only; points kept within the breaking distance do not count.
            if (trigger && point.getDistance() > 0.0f) continue;
            const ColliderState* ca = Impl::Resolve(a, point.m_index0);
            const ColliderState* cb = Impl::Resolve(b, point.m_index1);
            if (!ca || !cb) continue;
            if (trigger) {
                m.triggerScratch.push_back(MakeKey(ca->serial, cb->serial));
            } else {
                m.contactScratch.push_back(
                    ContactEntry{MakeKey(ca->serial, cb->serial), i, j, cb->serial < ca->serial});
            }
        }
    }

    m.events.clear();
    m.enters.clear();
    m.stays.clear();
    m.collisions.clear();

    // Triggers: merge the overlaps found now with those of the last step.
    std::sort(m.triggerScratch.begin(), m.triggerScratch.end());
    m.triggerScratch.erase(std::unique(m.triggerScratch.begin(), m.triggerScratch.end()),
                           m.triggerScratch.end());
    m.triggerNext.clear();
    auto refs = [&](const PairKey& key, Event& e) {
        ColliderState* sa = m.Find(key.a);
        ColliderState* sb = m.Find(key.b);
        e.a = sa ? sa->owner : nullptr;
        e.b = sb ? sb->owner : nullptr;
    };
    // A pair that stopped overlapping exits, unless neither side ever saw it enter.
    auto exitPair = [&](const TriggerPair& gone) {
        if (!gone.enteredA && !gone.enteredB) return;
        Event e = Event::Make(Event::Kind::TriggerExit, gone.key);
        refs(gone.key, e);
        e.enteredA = gone.enteredA;
        e.enteredB = gone.enteredB;
        m.events.push_back(std::move(e));
    };
    std::size_t p = 0;
    for (const PairKey& key : m.triggerScratch) {
        while (p < m.triggerPairs.size() && m.triggerPairs[p].key < key) exitPair(m.triggerPairs[p++]);
        TriggerPair next{key};
        if (p < m.triggerPairs.size() && m.triggerPairs[p].key == key) {
            next = m.triggerPairs[p++];
        }
        Event e = Event::Make(
            next.enteredA && next.enteredB ? Event::Kind::TriggerStay : Event::Kind::TriggerEnter, key);
        refs(key, e);
        (e.kind == Event::Kind::TriggerStay ? m.stays : m.enters).push_back(std::move(e));
        m.triggerNext.push_back(next);
    }
    for (; p < m.triggerPairs.size(); ++p) exitPair(m.triggerPairs[p]);
    std::swap(m.triggerPairs, m.triggerNext);

    // Contacts: the pairs touching now that did not touch after the last step start a collision.
    std::sort(m.contactScratch.begin(), m.contactScratch.end());
    m.contactKeys.clear();
    std::size_t old = 0;
    for (std::size_t i = 0; i < m.contactScratch.size();) {
        const PairKey key = m.contactScratch[i].key;
        std::size_t end = i;
        while (end < m.contactScratch.size() && m.contactScratch[end].key == key) ++end;
        m.contactKeys.push_back(key);
        while (old < m.contactPairs.size() && m.contactPairs[old] < key) ++old;
        const bool known = old < m.contactPairs.size() && m.contactPairs[old] == key;
        if (!known) {
            ColliderState* sa = m.Find(key.a);
            ColliderState* sb = m.Find(key.b);
            Event e = Event::Make(Event::Kind::CollisionEnter, key);
            e.a = sa->owner;
            e.b = sb->owner;
            e.collision = static_cast<int>(m.collisions.size());
            m.collisions.resize(m.collisions.size() + 2);
            Collision& forA = m.collisions[m.collisions.size() - 2];
            Collision& forB = m.collisions.back();
            forA.collider = sb->owner;
            forA.rigidbody = sb->body ? sb->body->owner : nullptr;
            forB.collider = sa->owner;
            forB.rigidbody = sa->body ? sa->body->owner : nullptr;
            const glm::vec3 va = m.VelocityOf(sa);
            const glm::vec3 vb = m.VelocityOf(sb);
            forA.relativeVelocity = vb - va;
            forB.relativeVelocity = va - vb;
            for (std::size_t k = i; k < end; ++k) {
                const ContactEntry& entry = m.contactScratch[k];
                const btPersistentManifold* manifold =
                    m.dispatcher.getManifoldByIndexInternal(entry.manifold);
                const int first = entry.point < 0 ? 0 : entry.point;
                const int last = entry.point < 0 ? manifold->getNumContacts() : entry.point + 1;
                for (int j = first; j < last; ++j) {
                    const btManifoldPoint& point = manifold->getContactPoint(j);
                    // Bullet's normal points from its second body towards its first.
                    const glm::vec3 normalOnB = ToGlm(point.m_normalWorldOnB);
                    const glm::vec3 onFirst = ToGlm(point.getPositionWorldOnA());
                    const glm::vec3 onSecond = ToGlm(point.getPositionWorldOnB());
                    const bool aIsFirst = !entry.swapped;
                    forA.contacts.push_back(ContactPoint{aIsFirst ? onSecond : onFirst,
                                                         aIsFirst ? normalOnB : -normalOnB,
                                                         point.getDistance(), sa->owner, sb->owner});
                    forB.contacts.push_back(ContactPoint{aIsFirst ? onFirst : onSecond,
                                                         aIsFirst ? -normalOnB : normalOnB,
                                                         point.getDistance(), sb->owner, sa->owner});
                }
            }
            m.events.push_back(std::move(e));
        }
        i = end;
    }
    std::swap(m.contactPairs, m.contactKeys);

    // Exits first, then collisions, trigger enters and stays.
    for (Event& e : m.enters) m.events.push_back(std::move(e));
    for (Event& e : m.stays) m.events.push_back(std::move(e));
}

void PhysicsWorld::DispatchEvents() {
    Impl& m = *_impl;
    if (m.events.empty()) return;
    struct Guard {
        Impl& m;
        ~Guard() {
            m.dispatching = false;
            m.events.clear();
            m.collisions.clear();
        }
    } guard{m};
    m.dispatching = true;
    for (std::size_t i = 0; i < m.events.size(); ++i) {
        if (m.events[i].done) continue;
        m.events[i].done = true;
        const Event e = m.events[i];
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        switch (e.kind) {
            case Event::Kind::TriggerExit:
                // Both are still in the world: a collider leaving it delivers its pending exits itself.
                if (!a || !b) break;
                if (e.enteredA) DeliverToSide(*a, Hook::TriggerExit, *b, nullptr);
                if (e.enteredB && e.b && e.a) DeliverToSide(*b, Hook::TriggerExit, *a, nullptr);
                break;
            case Event::Kind::CollisionEnter:
                if (!IsCurrent(a, e.key.a) || !IsCurrent(b, e.key.b)) break;
                DeliverToSide(*a, Hook::CollisionEnter, *b,
                              &m.collisions[static_cast<std::size_t>(e.collision)]);
                if (IsCurrent(e.a.Get(), e.key.a) && IsCurrent(e.b.Get(), e.key.b))
                    DeliverToSide(*b, Hook::CollisionEnter, *a,
                                  &m.collisions[static_cast<std::size_t>(e.collision) + 1]);
                break;
            case Event::Kind::TriggerEnter:
            case Event::Kind::TriggerStay: {
                const Hook hook =
                    e.kind == Event::Kind::TriggerEnter ? Hook::TriggerEnter : Hook::TriggerStay;
                if (!IsCurrent(a, e.key.a) || !IsCurrent(b, e.key.b)) break;
                TriggerPair* pair = m.FindPair(e.key);
                if (!pair) break;
                // A side hears a stay only after it heard the enter.
                if (hook == Hook::TriggerEnter ? !pair->enteredA : pair->enteredA) {
                    pair->enteredA = true;
                    DeliverToSide(*a, hook, *b, nullptr);
                }
                if (!IsCurrent(e.a.Get(), e.key.a) || !IsCurrent(e.b.Get(), e.key.b)) break;
                pair = m.FindPair(e.key);
                if (pair && (hook == Hook::TriggerEnter ? !pair->enteredB : pair->enteredB)) {
                    pair->enteredB = true;
                    DeliverToSide(*b, hook, *a, nullptr);
                }
                break;
            }
        }
    }
}

void PhysicsWorld::DeliverExitsOf(Collider& collider, std::uint64_t serial, const Ref<GameObject>& ownObject,
                                  const Ref<GameObject>& bodyObject) {
    Impl& m = *_impl;
    struct Exit {
        Ref<Collider> other;
        bool selfEntered;
        bool otherEntered;
    };
    std::vector<Exit> exits;
    // Exits of this step still waiting in the queue go now, while the collider is still readable.
    if (m.dispatching) {
        for (Event& e : m.events) {
            if (e.done || e.kind != Event::Kind::TriggerExit || !e.key.Has(serial)) continue;
            e.done = true;
            const bool selfIsA = e.key.a == serial;
            exits.push_back(Exit{selfIsA ? e.b : e.a, selfIsA ? e.enteredA : e.enteredB,
                                 selfIsA ? e.enteredB : e.enteredA});
        }
    }
    for (const TriggerPair& pair : m.triggerPairs) {
        if (!pair.key.Has(serial)) continue;
        const bool selfIsA = pair.key.a == serial;
        ColliderState* other = m.Find(selfIsA ? pair.key.b : pair.key.a);
        if (!other) continue;
        exits.push_back(Exit{other->owner, selfIsA ? pair.enteredA : pair.enteredB,
                             selfIsA ? pair.enteredB : pair.enteredA});
    }
    std::erase_if(m.triggerPairs, [&](const TriggerPair& p) { return p.key.Has(serial); });
    if (m.suppressRemovalEvents) return;
    const Ref<Collider> self(&collider);
    for (const Exit& exit : exits) {
        // Any handler may destroy either collider: look both up again before each delivery.
        if (exit.otherEntered && self && exit.other)
            DeliverToSide(*exit.other, Hook::TriggerExit, collider, nullptr);
        if (!exit.selfEntered) continue;
        if (self && exit.other) DeliverTo(ownObject, Hook::TriggerExit, *exit.other, nullptr);
        if (self && exit.other) DeliverTo(bodyObject, Hook::TriggerExit, *exit.other, nullptr);
    }
}

void PhysicsWorld::DeliverToSide(Collider& receiver, Hook hook, Collider& other, const Collision* collision) {
    const Ref<Collider> receiverRef(&receiver);
    const Ref<Collider> otherRef(&other);
    const Ref<GameObject> bodyObject = BodyObjectOf(receiver);
    DeliverTo(Ref<GameObject>(&receiver.gameObject()), hook, other, collision);
    if (bodyObject && receiverRef && otherRef) DeliverTo(bodyObject, hook, other, collision);
}

void PhysicsWorld::DeliverTo(const Ref<GameObject>& objectRef, Hook hook, Collider& other,
                             const Collision* collision) {
    GameObject* object = objectRef.Get();
    if (!object || object->IsDestroyed() || !object->activeInHierarchy()) return;
    Impl& m = *_impl;
    if (m.receiverLists.size() <= m.receiverDepth) m.receiverLists.emplace_back();
    std::vector<Ref<Component>>& receivers = m.receiverLists[m.receiverDepth];
    receivers.clear();
    for (const auto& c : object->components()) receivers.emplace_back(c.get());
    ++m.receiverDepth;
    struct Depth {
        std::size_t& depth;
        ~Depth() { --depth; }
    } depth{m.receiverDepth};
    const Ref<Collider> otherRef(&other);
    // Index, not iterator: a nested callback may grow the outer list of lists.
    const std::size_t level = m.receiverDepth - 1;
    for (std::size_t i = 0; i < m.receiverLists[level].size(); ++i) {
        Component* c = m.receiverLists[level][i].Get();
        if (!c || !c->IsActiveAndEnabled() || !otherRef) continue;
        try {
            switch (hook) {
                case Hook::CollisionEnter:
                    c->OnCollisionEnter(*collision);
                    break;
                case Hook::TriggerEnter:
                    c->OnTriggerEnter(other);
                    break;
                case Hook::TriggerStay:
                    c->OnTriggerStay(other);
                    break;
                case Hook::TriggerExit:
                    c->OnTriggerExit(other);
                    break;
            }
        } catch (const FatalError&) {
            throw;
        } catch (const std::exception& e) {
            static constexpr const char* kNames[] = {"OnCollisionEnter", "OnTriggerEnter", "OnTriggerStay",
                                                     "OnTriggerExit"};
            Log::Error("Exception in {}.{} on '{}': {}", c->TypeName(), kNames[static_cast<int>(hook)],
                       c->gameObject().name(), e.what());
        }
    }
}

// Queries -------------------------------------------------------------------------------------------------

namespace {

bool Accepts(const ColliderState& s, std::uint32_t mask, bool hitTriggers) {
    return (mask & (1u << s.layer)) != 0 && (hitTriggers || !s.trigger);
}

bool HitTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::UseGlobal ? global : q == QueryTriggerInteraction::Collide;
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance >= 0.0f)) return false;
    PrepareQuery();
    Impl& m = *_impl;
    const glm::vec3 dir = direction / length;
    const float reach = std::min(maxDistance, kMaxRayLength);
    m.CollectRay(origin, dir, reach);
    const bool hitTriggers = HitTriggers(triggers, _settings.queriesHitTriggers);
    const ColliderState* best = nullptr;
    float bestDistance = 0.0f;
    glm::vec3 bestNormal(0.0f);
    for (const ColliderState* s : m.found) {
        if (!Accepts(*s, layerMask, hitTriggers)) continue;
        float distance;
        glm::vec3 normal;
        if (!s->WorldBox().Raycast(origin, dir, reach, distance, normal)) continue;
        if (!best || distance < bestDistance || (distance == bestDistance && s->serial < best->serial)) {
            best = s;
            bestDistance = distance;
            bestNormal = normal;
        }
    }
    if (!best) return false;
    hit.point = origin + dir * bestDistance;
    hit.normal = bestNormal;
    hit.distance = bestDistance;
    hit.collider = best->owner;
    return true;
}

void PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                              std::uint32_t layerMask, QueryTriggerInteraction triggers,
                              std::vector<RaycastHit>& hits) {
    hits.clear();
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance >= 0.0f)) return;
    PrepareQuery();
    Impl& m = *_impl;
    const glm::vec3 dir = direction / length;
    const float reach = std::min(maxDistance, kMaxRayLength);
    m.CollectRay(origin, dir, reach);
    const bool hitTriggers = HitTriggers(triggers, _settings.queriesHitTriggers);
    std::vector<std::pair<std::uint64_t, RaycastHit>> ordered;
    for (const ColliderState* s : m.found) {
        if (!Accepts(*s, layerMask, hitTriggers)) continue;
        RaycastHit h;
        if (!s->WorldBox().Raycast(origin, dir, reach, h.distance, h.normal)) continue;
        h.point = origin + dir * h.distance;
        h.collider = s->owner;
        ordered.emplace_back(s->serial, h);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) {
        return x.second.distance != y.second.distance ? x.second.distance < y.second.distance
                                                      : x.first < y.first;
    });
    for (auto& [serial, h] : ordered) hits.push_back(h);
}

void PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                              const glm::quat& orientation, std::uint32_t layerMask,
                              QueryTriggerInteraction triggers, std::vector<Collider*>& results) {
    results.clear();
    PrepareQuery();
    Impl& m = *_impl;
    const float qlen = glm::length(orientation);
    OrientedBox query{center, qlen > 1e-6f ? orientation / qlen : glm::quat(1, 0, 0, 0),
                      glm::abs(halfExtents)};
    const Bounds bounds = query.bounds();
    struct Collector final : btBroadphaseAabbCallback {
        explicit Collector(std::vector<const btCollisionObject*>& out) : out(out) {}
        bool process(const btBroadphaseProxy* proxy) override {
            out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
        std::vector<const btCollisionObject*>& out;
    };
    m.candidates.clear();
    Collector collector(m.candidates);
    m.broadphase.aabbTest(ToBt(bounds.min()), ToBt(bounds.max()), collector);
    const bool hitTriggers = HitTriggers(triggers, _settings.queriesHitTriggers);
    m.found.clear();
    for (const btCollisionObject* object : m.candidates) Impl::AppendColliders(object, m.found);
    std::sort(m.found.begin(), m.found.end(),
              [](const ColliderState* x, const ColliderState* y) { return x->serial < y->serial; });
    for (const ColliderState* s : m.found) {
        if (!Accepts(*s, layerMask, hitTriggers)) continue;
        if (s->WorldBox().Overlaps(query)) results.push_back(s->owner);
    }
}

}  // namespace Platform
