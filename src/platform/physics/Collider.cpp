/*
 * Links a collider component to the physics world. Enabling registers it, disabling or destroying
 * takes it out, and changes of shape, trigger flag or layer are passed on only while it is
 * registered. Queries flush the world first, so they answer with pending changes applied.
 */
#include "platform/physics/Collider.h"

#include "platform/data/Fields.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BodyState.h"
#include "platform/physics/ColliderState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Transform.h"

namespace Platform {

Collider::~Collider() {
    // Normally gone at OnDisable; a world still holding it lets go without callbacks.
    if (_world && _state) _world->RemoveCollider(*this, false);
}

void Collider::SetIsTrigger(bool value) {
    if (_isTrigger == value) return;
    _isTrigger = value;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (_world && _state) _world->ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!_world || !_state) return nullptr;
    _world->Flush();
    // The state is tested again because the flush ran after the first check.
    return _state && _state->body ? _state->body->owner : nullptr;
}

Bounds Collider::bounds() const {
    if (_world && _state) {
        _world->Flush();
        if (_state && _state->attached) return _state->WorldBox().bounds();
    }
    // Out of the world the box comes from the transform. Size (1, 2, 1) under scale (-2, 1, 1)
    // gives half extents (1, 1, 0.5); without the abs a mirrored object would get negative ones.
    const LocalBox box = localBox();
    const Transform& t = transform();
    const OrientedBox world{t.TransformPoint(box.center), t.rotation(),
                            glm::abs(box.size * t.lossyScale()) * 0.5f};
    return world.bounds();
}

void Collider::Reflect(Fields& fields) {
    fields("isTrigger", _isTrigger);
}

void Collider::OnEnable() {
    Engine::Current().System<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (_world) _world->RemoveCollider(*this);
}

void Collider::OnLayerChanged() {
    if (_world) _world->ColliderLayerChanged(*this);
}

}  // namespace Platform
