#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace Platform {

class GameObject;
class Transform;
class Fields;
class Collider;
struct Collision;
class Engine;
class Routine;
class AuthoredOrigins;

/// Behaviour attached to a game object. The engine calls the hooks at fixed points of the object's life:
/// `Awake` once when the object is first active (after a whole template was created and wired),
/// `OnEnable`/`OnDisable` as it becomes active and enabled or stops being so, `Start` before its first
/// `Update` or `FixedUpdate`, `OnDestroy` when destroyed (only if `Awake` ran). Components are owned by their
/// game object; hold other components through `Ref<T>`.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;

    /// The enabled flag; switching it calls `OnEnable`/`OnDisable` while the object is active.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    /// Lists the authored fields once, for reading, writing and inspecting (see `Fields`).
    virtual void Reflect(Fields& fields) {}
    /// Called when the template this component came from is whole (every field read, every reference
    /// resolved) and before anything of it wakes. Refuses authored values that read well but cannot work,
    /// by a `DataError` at `origins.Field(*this, ...)` or `origins.Node(...)`; the template then creates
    /// nothing.
    virtual void CheckAuthored(const AuthoredOrigins& origins) const {}

    /// Runs a routine owned by this component: it stops when the component is destroyed or its object
    /// becomes inactive. The routine runs at once until its first wait. Defined with `Routine` in the
    /// loop, which schedules it.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The do-nothing defaults note that they were reached, so the engine stops calling a hook the
    // component's class never overrides (most components have no per-frame hook at all).
    virtual void Update() { _noHooks |= kNoUpdate; }
    virtual void FixedUpdate() { _noHooks |= kNoFixedUpdate; }
    virtual void LateUpdate() { _noHooks |= kNoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    /// Called when the object's physics layer changes (colliders re-filter).
    virtual void OnLayerChanged() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class PhysicsWorld;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;
    bool _started = false;
    bool _destroyed = false;
    bool _pendingDestroy = false;
    enum NoHook : unsigned char { kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4 };
    unsigned char _noHooks = 0;  // per-frame hooks found to be the defaults
    std::size_t _engineIndex = 0;
};

}  // namespace Platform

#include "platform/scene/GameObject.h"

namespace Platform {
template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
}  // namespace Platform
