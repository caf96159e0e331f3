#include "platform/physics/BodySync.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {

// Boxes thinner than this are thickened so Bullet's margins stay valid.
constexpr float kMinHalfExtent = 1.0e-4f;
constexpr float kDefaultMargin = 0.04f;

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

BodyState* PhysicsWorld::BodySync::FindOwner(const Collider& collider) {
    for (Transform* t = &collider.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            if (rb && rb->_state) return rb->_state;
        }
    }
    return nullptr;
}

void PhysicsWorld::BodySync::Flush() {
    BulletWorld& m = _world;
    if (m.structureDirty) FlushStructure();
    if (m.jointsDirty) _joints.Link();
}

void PhysicsWorld::BodySync::FlushStructure() {
    BulletWorld& m = _world;
    m.structureDirty = false;
    // A new body claims the colliders below it.
    for (auto& b : m.bodies) {
        if (b->inWorld) continue;
        for (Collider* c : b->owner->gameObject().GetComponentsInChildren<Collider>()) {
            if (c->_state) c->_state->needsResolve = true;
        }
    }
    std::vector<ColliderState*> pending;
    for (auto& s : m.colliders) {
        if (s->needsResolve) pending.push_back(s.get());
    }
    // The broadphase tree never rebalances while it grows: thousands of blocks added in the order a level
    // lists them (row by row) make it a long chain, and each insertion walks it. A large batch goes in a
    // fixed shuffled order instead, which keeps the tree shallow; small ones keep their order.
    constexpr std::size_t kShuffledBatch = 256;
    if (pending.size() > kShuffledBatch) {
        std::uint32_t state = 0x9E3779B9u;
        for (std::size_t i = pending.size() - 1; i > 0; --i) {
            state = state * 1664525u + 1013904223u;
            std::swap(pending[i], pending[static_cast<std::size_t>(state >> 8) % (i + 1)]);
        }
    }
    for (ColliderState* s : pending) {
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

void PhysicsWorld::BodySync::Attach(ColliderState& s, BodyState* owner) {
    BulletWorld& m = _world;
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
    m.world.addCollisionObject(&object, BulletWorld::Group(s.layer), m.Mask(s.layer));
}

void PhysicsWorld::BodySync::Detach(ColliderState& s) {
    if (!s.attached) return;
    BulletWorld& m = _world;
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

void PhysicsWorld::BodySync::RebuildShape(BodyState& b) {
    BulletWorld& m = _world;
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
    b.owner->ApplyProperties(m.settings.gravity);
    if (b.inWorld) {
        const bool solid = !b.solids.empty();
        m.Refilter(*b.body, solid ? BulletWorld::Group(b.layer) : 0, solid ? m.Mask(b.layer) : 0);
    }
    b.shapeDirty = false;
}

void PhysicsWorld::BodySync::AddToWorld(BodyState& b) {
    BulletWorld& m = _world;
    const Transform& t = b.owner->transform();
    const btTransform pose = ToBt(t.position(), t.rotation());
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    const bool solid = !b.solids.empty();
    m.world.addRigidBody(b.body.get(), solid ? BulletWorld::Group(b.layer) : 0, solid ? m.Mask(b.layer) : 0);
    b.inWorld = true;
    PlaceTriggers(b);
}

void PhysicsWorld::BodySync::WriteBack(BodyState& b, Transform& t) {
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

void PhysicsWorld::BodySync::PlaceTriggers(BodyState& b) {
    if (b.triggers.empty()) return;
    const btTransform& pose = b.body->getWorldTransform();
    for (ColliderState* s : b.triggers) s->object->setWorldTransform(pose * ToBt(s->position, s->rotation));
}

void PhysicsWorld::BodySync::BeforeStep(float step) {
    BulletWorld& m = _world;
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

void PhysicsWorld::BodySync::AfterStep() {
    BulletWorld& m = _world;
    m.aabbsStale = true;
    // Every body's transform was clean when the step began: a flag raised from here on comes from the pose
    // written into a body further up the hierarchy, which carries everything below it along.
    auto clearColliders = [](BodyState& b) {
        for (ColliderState* s : b.solids) s->owner->transform().SetHasChanged(false);
        for (ColliderState* s : b.triggers) s->owner->transform().SetHasChanged(false);
    };
    for (auto& bp : m.bodies) {
        BodyState& b = *bp;
        if (!b.inWorld) continue;
        Transform& t = b.owner->transform();
        if (!b.body->isKinematicObject()) {
            WriteBack(b, t);
            // What the world wrote is no change by game code.
            t.SetHasChanged(false);
        }
        // A kinematic body keeps a raised flag: carried by a dynamic parent, it follows in the next step.
        PlaceTriggers(b);
        clearColliders(b);
    }
    // A dynamic body written before a dynamic body above it (bones under bones, in any order) was carried
    // off by that one's write: it is written again, until no such body is left.
    for (bool again = true; again;) {
        again = false;
        for (auto& bp : m.bodies) {
            BodyState& b = *bp;
            if (!b.inWorld || b.body->isKinematicObject()) continue;
            Transform& t = b.owner->transform();
            if (!t.hasChanged()) continue;
            WriteBack(b, t);
            t.SetHasChanged(false);
            PlaceTriggers(b);
            clearColliders(b);
            again = true;
        }
    }
}

}  // namespace Platform
