#pragma once

#include <glm/glm.hpp>

#include "platform/physics/Bounds.h"
#include "platform/scene/Component.h"

namespace Platform {

class PhysicsWorld;
class Rigidbody;
struct ColliderState;

/// Base of the collider shapes. An enabled collider on an active object is in the physics world: it
/// belongs to the nearest enabled `Rigidbody` on its object or up its parents (moving with that body,
/// placed relative to it, scale included), or is static when there is none (following its transform when
/// game code moves it). Disabling the component or deactivating the object takes it out of the world,
/// which ends its trigger overlaps with `OnTriggerExit` at once.
class Collider : public Component {
public:
    PLATFORM_TYPE(Collider)

    /// Leaves the world without callbacks if it is somehow still in it.
    ~Collider() override;

    /// The box the shape fills, in the collider's local space (before its object's scale).
    struct LocalBox {
        glm::vec3 center{0.0f};
        glm::vec3 size{1.0f};
    };
    /// Each shape gives its box; the world builds the Bullet shape from it.
    virtual LocalBox localBox() const = 0;

    /// A trigger reports overlaps (`OnTriggerEnter/Stay/Exit`) and never pushes or is pushed.
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);

    /// The body this collider belongs to while it is in the world; null when static or disabled.
    Rigidbody* attachedRigidbody() const;
    /// The world-aligned box around the collider, where the physics world has it (or where its transform
    /// puts it while it is out of the world).
    Bounds bounds() const;

    /// Authored field: `isTrigger`.
    void Reflect(Fields& fields) override;

protected:
    Collider() = default;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLayerChanged() override;
    /// Subclasses call this when their shape changed, so the world rebuilds it.
    void ShapeChanged();

    bool _isTrigger = false;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
    ColliderState* _state = nullptr;
};

}  // namespace Platform
