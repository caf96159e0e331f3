/*
 * Carries what all joint types share: enabling hands the joint to the current engine's
 * PhysicsWorld, and disabling, destroying or deleting takes it out. Setters store the value first
 * and then notify through _world; while that is null, the change just waits in the field. The
 * Bullet constraint itself lives in the JointState, not here.
 */
#include "platform/physics/Joint.h"

#include "platform/data/Reflect.h"
#include "platform/loop/Engine.h"
#include "platform/physics/JointFields.h"
#include "platform/physics/JointState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Platform {

Joint::~Joint() {
    // Normally gone at OnDisable.
    if (_world && _state) _world->RemoveJoint(*this);
}

Rigidbody* Joint::connectedBody() const {
    return _connectedBody.Get();
}

void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = body;
    FrameChanged();
}

void Joint::SetEnableCollision(bool value) {
    if (_enableCollision == value) return;
    _enableCollision = value;
    if (_world) _world->JointCollisionChanged(*this);
}

bool Joint::isHolding() const {
    return _state && _state->constraint;
}

void Joint::Reflect(Fields& fields) {
    ReadNote note;
    Noted<Ref<Rigidbody>> connected{_connectedBody, note};
    fields("connectedBody", connected)("enableCollision", _enableCollision);
    // The note is set only when connectedBody was actually read, so writing, or input without that
    // field, skips the check.
    if (!note.read) return;
    const Rigidbody* body = _connectedBody.Get();
    if (body && &body->gameObject() == &gameObject())
        note.Fail("connectedBody names this joint's own body; leave it out to hold the body to the world");
}

void Joint::OnEnable() {
    Engine::Current().System<PhysicsWorld>().AddJoint(*this);
}

void Joint::OnDisable() {
    if (_world) _world->RemoveJoint(*this);
}

// Does nothing if OnDisable already removed the joint, since removal nulls _world.
void Joint::OnDestroy() {
    if (_world) _world->RemoveJoint(*this);
}

void Joint::FrameChanged() {
    if (_world) _world->JointFrameChanged(*this);
}

void Joint::LimitsChanged() {
    if (_world) _world->JointLimitsChanged(*this);
}

}  // namespace Platform
