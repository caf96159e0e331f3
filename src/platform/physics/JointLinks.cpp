/*
 * Makes and drops the Bullet constraints behind the joints. Add only files a JointState and sets
 * jointsDirty; the constraint comes later, in Link, once the bodies needed are in the world.
 * Unlink drops the constraint but keeps the state listed, so a later Link can take hold anew,
 * while Remove and Clear end the state itself. The list owns the states and joints hold bare
 * pointers to them, so those pointers must be nulled whenever a state goes.
 */
#include "platform/physics/JointLinks.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Joint.h"
#include "platform/physics/JointState.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {

// An orthonormal basis with x along `axis` and y as close to `secondary` as it can be.
btMatrix3x3 FrameBasis(glm::vec3 axis, glm::vec3 secondary) {
    // A near-zero axis cannot be normalized without dividing by almost nothing, so x stands in.
    if (glm::dot(axis, axis) < 1e-12f) axis = {1, 0, 0};
    axis = glm::normalize(axis);
    // Takes out the part along the axis: for axis (1, 0, 0), a secondary of (1, 1, 0) becomes (0,
    // 1, 0).
    secondary -= axis * glm::dot(axis, secondary);
    if (glm::dot(secondary, secondary) < 1e-8f) {
        // Along the axis: any direction across it will do.
        const glm::vec3 other = std::abs(axis.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // The 0.9 bound keeps `other` well off the axis, so what is left has a usable length.
        secondary = other - axis * glm::dot(axis, other);
    }
    secondary = glm::normalize(secondary);
    const glm::vec3 third = glm::cross(axis, secondary);
    // btMatrix3x3 takes its values row by row, so the three vectors end up as columns.
    return btMatrix3x3(axis.x, secondary.x, third.x, axis.y, secondary.y, third.y, axis.z, secondary.z,
                       third.z);
}

btTransform PoseOf(const BodyState& body) {
    const Transform& t = body.owner->transform();
    return ToBt(t.position(), t.rotation());
}

}  // namespace

void PhysicsWorld::JointLinks::Add(Joint& joint) {
    if (joint._state) return;
    auto state = std::make_unique<JointState>(joint, _world.nextSerial++);
    joint._state = state.get();
    _world.joints.push_back(std::move(state));
    _world.jointsDirty = true;
}

void PhysicsWorld::JointLinks::Remove(Joint& joint) {
    JointState* state = joint._state;
    if (!state) return;
    // Must come before the erase below, which destroys the state and with it a constraint Bullet
    // would still be using.
    Unlink(*state);
    joint._state = nullptr;
    joint._world = nullptr;
    std::erase_if(_world.joints, [&](const std::unique_ptr<JointState>& p) { return p.get() == state; });
}

void PhysicsWorld::JointLinks::FrameChanged(Joint& joint) {
    if (!joint._state) return;
    Unlink(*joint._state);
    // A new setup may log its own error again.
    joint._state->reported = false;
    _world.jointsDirty = true;
}

void PhysicsWorld::JointLinks::LimitsChanged(Joint& joint) {
    // A waiting joint needs nothing here: its limits are read when the constraint is built.
    if (joint._state && joint._state->constraint) joint.ApplyLimits(*joint._state);
}

void PhysicsWorld::JointLinks::CollisionChanged(Joint& joint) {
    JointState* s = joint._state;
    if (!s || !s->constraint) return;
    // Bullet takes the collision flag only in addConstraint, hence the removal and re-adding.
    _world.world.removeConstraint(s->constraint.get());
    _world.world.addConstraint(s->constraint.get(), s->other && !joint._enableCollision);
}

void PhysicsWorld::JointLinks::BodyRemoved(BodyState& body) {
    for (auto& s : _world.joints) {
        if (s->self == &body || s->other == &body) Unlink(*s);
    }
}

void PhysicsWorld::JointLinks::BodyKinematicChanged(BodyState& body) {
    for (auto& s : _world.joints) {
        if (s->constraint && (s->self == &body || s->other == &body)) UpdateEnabled(*s);
    }
}

void PhysicsWorld::JointLinks::Link() {
    _world.jointsDirty = false;
    for (auto& s : _world.joints) {
        // Joints that cannot hold yet stay without a constraint and are tried again by the next
        // Link.
        if (!s->constraint) Link(*s);
    }
}

void PhysicsWorld::JointLinks::Link(JointState& s) {
    Joint& joint = *s.owner;
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    // A body that exists but is not in the world is waited for silently; only a missing one is an
    // error.
    if (!own || !own->_state || !own->_state->inWorld) {
        if (!own && !s.reported) {
            Log::Error("{} on '{}' has no Rigidbody on its object to hold", joint.TypeName(),
                       joint.gameObject().name());
            s.reported = true;
        }
        return;
    }
    BodyState* other = nullptr;
    // A body that was named and is gone leaves the joint loose; only an unnamed one means the world.
    if (joint._connectedBody != Ref<Rigidbody>()) {
        Rigidbody* connected = joint._connectedBody.Get();
        if (!connected || !connected->_state || !connected->_state->inWorld) return;
        other = connected->_state;
        if (other == own->_state) {
            if (!s.reported) {
                Log::Error("{} on '{}' is connected to its own body", joint.TypeName(),
                           joint.gameObject().name());
                s.reported = true;
            }
            return;
        }
    }
    s.self = own->_state;
    s.other = other;
    s.bodyA = s.self->body.get();
    s.bodyB = other ? other->body.get() : &_world.fixedBody;
    // The joint frame in the world, from this object's transform as it is now.
    const Transform& t = joint.transform();
    const glm::quat rotation = t.rotation();
    const btTransform frame(FrameBasis(rotation * joint.localAxis(), rotation * joint.localSecondaryAxis()),
                            ToBt(t.TransformPoint(joint.localAnchor())));
    // Expresses the one world frame in each body. With unrotated bodies at (2, 0, 0) and (2, 3, 0)
    // and the anchor at (2, 1, 0), the origins are (0, 1, 0) and (0, -2, 0), so the joint starts
    // with no error to correct.
    s.frameInA = PoseOf(*s.self).inverse() * frame;
    s.frameInB = other ? PoseOf(*other).inverse() * frame : frame;
    // Build dereferences the bodies and reads both frames, so they must be set by now.
    joint.Build(s);
    // Bullet keeps jointed bodies from colliding through the constraint's references on both bodies.
    _world.world.addConstraint(s.constraint.get(), other && !joint._enableCollision);
    UpdateEnabled(s);
}

void PhysicsWorld::JointLinks::Unlink(JointState& s) {
    if (!s.constraint) return;
    _world.world.removeConstraint(s.constraint.get());
    s.constraint.reset();
    s.self = s.other = nullptr;
    s.bodyA = s.bodyB = nullptr;
}

void PhysicsWorld::JointLinks::UpdateEnabled(JointState& s) {
    // With neither side dynamic there is nothing the solver could move, so the constraint stays in
    // the world but disabled.
    const bool moving = !s.bodyA->isStaticOrKinematicObject() || !s.bodyB->isStaticOrKinematicObject();
    s.constraint->setEnabled(moving);
}

void PhysicsWorld::JointLinks::Clear() {
    for (auto& s : _world.joints) {
        Unlink(*s);
        // Joints may outlive the world; with these null, their later calls and destructor leave it
        // alone.
        s->owner->_state = nullptr;
        s->owner->_world = nullptr;
    }
    _world.joints.clear();
}

}  // namespace Platform
