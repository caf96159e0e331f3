/*
 * Keeps a body's authored values and passes them to a Bullet body while it is registered. _state
 * separates the two modes: when set, velocity and pose live in Bullet; when null, the members hold
 * the velocity and the transform holds the pose. OnEnable registers through PhysicsWorld::AddBody,
 * which calls ApplyProperties to push mass, constraints and gravity, and RemoveBody copies the
 * velocities back. Drag stays out of Bullet and is applied per step by ApplyDrag.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Fields.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BodyState.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {

// Kept above zero because Bullet takes zero mass as immovable, and AddForce divides by the mass.
constexpr float kMinMass = 1e-7f;

// Gives 0 for a frozen axis and 1 for a free one, to multiply into a vector: with Y frozen, (3, 4,
// 5) becomes (3, 0, 5).
glm::vec3 LinearFactor(RigidbodyConstraints c) {
    return {HasAll(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasAll(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasAll(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

glm::vec3 AngularFactor(RigidbodyConstraints c) {
    return {HasAll(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasAll(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasAll(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Normally gone at OnDisable.
    if (_world && _state) _world->RemoveBody(*this);
}

void Rigidbody::SetMass(float mass) {
    // The comparison is false for NaN, so NaN ends up at the minimum as well.
    _mass = mass > kMinMass ? mass : kMinMass;
    // Inertia and the gravity force both depend on mass, so everything is applied again.
    if (_state) ApplyProperties(_world->gravity());
}

void Rigidbody::SetDrag(float drag) {
    // Nothing is pushed to Bullet: ApplyDrag reads the member each time it runs.
    _drag = std::max(0.0f, drag);
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::max(0.0f, drag);
}

void Rigidbody::SetUseGravity(bool value) {
    if (_useGravity == value) return;
    _useGravity = value;
    if (_state) ApplyProperties(_world->gravity());
}

void Rigidbody::SetIsKinematic(bool value) {
    if (_isKinematic == value) return;
    _isKinematic = value;
    if (_state) {
        _world->BodyKinematicChanged(*this);
    } else if (value) {
        // Matches the registered case, where BodyKinematicChanged zeroes both velocities;
        // switching back to dynamic starts from rest.
        _velocity = _angularVelocity = glm::vec3(0.0f);
    }
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    if (!_state) return;
    btRigidBody& body = *_state->body;
    body.setLinearFactor(ToBt(LinearFactor(_constraints)));
    body.setAngularFactor(ToBt(AngularFactor(_constraints)));
    // The factors limit later forces and impulses only. Speed already gained along an axis now
    // frozen would carry on, so it is removed here.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
}

glm::vec3 Rigidbody::velocity() const {
    return _state ? ToGlm(_state->body->getLinearVelocity()) : _velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (_isKinematic) return;
    // Setting a velocity directly goes past Bullet's factors, so frozen axes are masked by hand.
    const glm::vec3 v = velocity * LinearFactor(_constraints);
    if (_state) {
        _state->body->setLinearVelocity(ToBt(v));
    } else {
        _velocity = v;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    return _state ? ToGlm(_state->body->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    if (_isKinematic) return;
    const glm::vec3 w = velocity * AngularFactor(_constraints);
    if (_state) {
        _state->body->setAngularVelocity(ToBt(w));
    } else {
        _angularVelocity = w;
    }
}

// Kinematic bodies ignore forces. Without a state, an impulse of 10 on mass 2 adds 5 to the stored
// velocity, while Force and Acceleration are dropped because they need a step to act over.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (_isKinematic) return;
    if (!_state) {
        // Out of the world only the instant modes mean anything.
        if (mode == ForceMode::Impulse) _velocity += force / _mass * LinearFactor(_constraints);
        if (mode == ForceMode::VelocityChange) _velocity += force * LinearFactor(_constraints);
        return;
    }
    btRigidBody& body = *_state->body;
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Scaling by mass cancels Bullet's division: an acceleration of 3 on mass 2 becomes
            // force 6, which yields 3 again.
            body.applyCentralForce(ToBt(force * _mass));
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(force) * body.getLinearFactor());
            break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (_isKinematic) return;
    if (!_state) {
        // An angular impulse would need the inertia, which only the Bullet body holds, so just the
        // velocity change works here.
        if (mode == ForceMode::VelocityChange) _angularVelocity += torque * AngularFactor(_constraints);
        return;
    }
    btRigidBody& body = *_state->body;
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(ToBt(torque));
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + ToBt(torque) * body.getAngularFactor());
            break;
        case ForceMode::Acceleration: {
            // Torque = I * alpha, with the inertia tensor turned into world axes.
            const btVector3& inv = body.getInvInertiaDiagLocal();
            // Bullet stores inverse inertia, and 0 there means the axis cannot turn. Such an axis
            // gets inertia 0, and so no torque, instead of a division by zero.
            const btVector3 inertia(inv.x() != 0 ? 1 / inv.x() : 0, inv.y() != 0 ? 1 / inv.y() : 0,
                                    inv.z() != 0 ? 1 / inv.z() : 0);
            const btMatrix3x3& r = body.getWorldTransform().getBasis();
            // For a rotation matrix the transpose is the inverse, so this turns the request into
            // the body's own axes, where the inertia is diagonal.
            const btVector3 local = r.transpose() * ToBt(torque);
            // Scaled per axis and turned back to world axes: an inverse inertia of 0.5 gives
            // inertia 2, so an acceleration of 3 needs torque 6.
            body.applyTorque(r * (local * inertia));
            break;
        }
    }
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    if (!_state) {
        transform().SetPosition(position);
        return;
    }
    // Only recorded here, so position() does not show it yet; a second call before it is consumed
    // replaces the first.
    _state->hasMovePosition = true;
    _state->movePosition = position;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    if (!_state) {
        transform().SetRotation(rotation);
        return;
    }
    _state->hasMoveRotation = true;
    _state->moveRotation = glm::normalize(rotation);
}

glm::vec3 Rigidbody::position() const {
    if (!_state) return transform().position();
    return ToGlm(_state->body->getWorldTransform().getOrigin());
}

glm::quat Rigidbody::rotation() const {
    if (!_state) return transform().rotation();
    const btQuaternion q = _state->body->getWorldTransform().getRotation();
    // glm's constructor takes w first, whereas Bullet's order is x, y, z, w.
    return {q.w(), q.x(), q.y(), q.z()};
}

void Rigidbody::Reflect(Fields& fields) {
    fields("mass", _mass)("drag", _drag)("angularDrag", _angularDrag)("useGravity", _useGravity)(
        "isKinematic", _isKinematic)("constraints", _constraints);
}

void Rigidbody::OnEnable() {
    // Reflect binds _mass directly, past the clamp in SetMass, so the minimum is enforced again
    // before registration.
    _mass = _mass > kMinMass ? _mass : kMinMass;
    Engine::Current().System<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    // _world stays set after a removal, but RemoveBody returns at once without a state, so
    // disabling, destroying and the destructor may follow one another.
    if (_world) _world->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (_world) _world->RemoveBody(*this);
}

void Rigidbody::OnLayerChanged() {
    if (_world) _world->BodyLayerChanged(*this);
}

// Needs a state. It pushes the full set of properties each time, so callers need not track which
// one changed.
void Rigidbody::ApplyProperties(const glm::vec3& worldGravity) {
    btRigidBody& body = *_state->body;
    if (_isKinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks zero-mass bodies static; a kinematic one moves and must stay in the moving set.
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(_mass, inertia);
        // Both flags are cleared because the body may have been kinematic until now.
        body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                                            btCollisionObject::CF_KINEMATIC_OBJECT));
        body.setMassProps(_mass, inertia);
    }
    body.updateInertiaTensor();
    body.setLinearFactor(ToBt(LinearFactor(_constraints)));
    body.setAngularFactor(ToBt(AngularFactor(_constraints)));
    int flags = body.getFlags();
    // The flag keeps Bullet from giving this body the world's gravity when that changes or when
    // the body is added again.
    flags = _useGravity ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY);
    body.setFlags(flags);
    // After the mass: Bullet stores gravity as a force.
    body.setGravity(_useGravity ? ToBt(worldGravity) : btVector3(0, 0, 0));
    // Drag is applied by ApplyDrag, exactly, rather than through Bullet's (1 - d)^dt damping.
    body.setDamping(0, 0);
    // Walkers standing still must keep reacting.
    body.forceActivationState(DISABLE_DEACTIVATION);
}

// Divides speed by 1 + drag * dt: with drag 5 and a step of 0.02 the divisor is 1.1, so 10 becomes
// about 9.09. The factor stays positive however large the drag, so drag cannot reverse the motion.
void Rigidbody::ApplyDrag(float fixedDeltaTime) {
    btRigidBody& body = *_state->body;
    if (_drag > 0.0f)
        body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + _drag * fixedDeltaTime)));
    if (_angularDrag > 0.0f)
        body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + _angularDrag * fixedDeltaTime)));
}

}  // namespace Platform
