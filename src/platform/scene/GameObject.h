#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TypeAnswers.h"

namespace Platform {

class Component;
class Transform;
class Scene;
class Engine;

/// An object in a scene: a name, an active flag, a physics layer, a tag, a `Transform` and components.
/// Game objects are owned by the engine; create them with `GameObject::Create` or by instantiating a
/// template, and end them with `Platform::Destroy` (end of frame) or `Platform::DestroyImmediate` (at once),
/// both declared in Object.h.
class GameObject final : public Object {
public:
    PLATFORM_TYPE(GameObject)

    /// A new empty object in the active scene, or under `parent` (keeping a zero local placement).
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    ~GameObject() override;

    Transform& transform() const { return *_transform; }
    Scene* scene() const { return _scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    /// Activating runs `Awake` (first time) and `OnEnable` down the hierarchy; deactivating runs `OnDisable`.
    void SetActive(bool active);

    int layer() const { return _layer; }
    void SetLayer(int layer);
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    /// Adds a component; it wakes at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    /// Adds an already constructed component (the registry's factories use this).
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = As<T>(c.get()); t && !IsDead(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components) {
            if (auto* t = As<T>(c.get()); t && !IsDead(c.get())) out.push_back(t);
        }
        return out;
    }
    /// Searches this object and its descendants, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    bool IsDestroyed() const { return _destroyed; }

private:
    friend class Engine;
    friend class Transform;
    GameObject(std::string name, Scene* scene);

    Component* Attach(std::unique_ptr<Component> component);
    /// `c` as a T, or null. Whether a dynamic type is a T is found once (a final class by its exact type, any
    /// other by a dynamic_cast) and remembered, so the many components that are not a T cost a look-up.
    template <class T>
    static T* As(Component* c) {
        const std::type_info* type = &TypeOf(*c);
        TypeAnswers& answers = AnswersFor<T>();
        TypeAnswers::Answer answer = answers.Find(type);
        if (answer == TypeAnswers::Answer::Unknown) {
            bool yes = false;
            if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
                yes = *type == typeid(T);
            } else {
                yes = dynamic_cast<T*>(c) != nullptr;
            }
            answers.Add(type, yes);
            answer = yes ? TypeAnswers::Answer::Yes : TypeAnswers::Answer::No;
        }
        if (answer == TypeAnswers::Answer::No) return nullptr;
        if constexpr (requires { static_cast<T*>(c); }) {
            return static_cast<T*>(c);
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    template <class T>
    static TypeAnswers& AnswersFor() {
        static thread_local TypeAnswers answers;
        return answers;
    }
    // Out of line: a component's dynamic type needs the whole class, which this header only declares.
    static const std::type_info& TypeOf(const Component& c);
    static bool IsDead(const Component* c);
    template <class T>
    void Collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
    /// This object and its descendants, depth first; inactive ones (and what is under them) only if asked.
    std::vector<const GameObject*> Hierarchy(bool includeInactive) const;

    std::vector<std::unique_ptr<Component>> _components;
    Transform* _transform = nullptr;
    Scene* _scene = nullptr;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _awaitingActivation = false;  // built by a template that has not finished wiring
    bool _pendingDestroy = false;
    bool _destroyed = false;
    std::size_t _engineIndex = 0;
};

}  // namespace Platform

#include "platform/scene/Component.h"

namespace Platform {

template <class T>
void GameObject::Collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    for (const GameObject* go : Hierarchy(includeInactive)) {
        for (const auto& c : go->_components) {
            if (auto* t = As<T>(c.get()); t && !IsDead(c.get())) {
                out.push_back(t);
                if (firstOnly) return;
            }
        }
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    Collect(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    Collect(out, includeInactive, false);
    return out;
}

}  // namespace Platform
