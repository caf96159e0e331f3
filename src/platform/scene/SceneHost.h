#pragma once

#include <string>

#include "platform/scene/GameObject.h"

namespace Platform {

class AssetDatabase;
class Component;
class GameObject;
class LayerTable;
class Object;
class Scene;
class TagList;
class Transform;
class TypeRegistry;

/// What scene objects and the data layer ask of the engine that owns them. The frame loop's `Engine`
/// implements it, so objects, templates and assets build and run without depending on the loop above them.
/// The newest host still alive is current (see `Engine::Current()`).
class SceneHost {
public:
    /// The current host; a `FatalError` when none is alive.
    static SceneHost& Current();
    static bool HasCurrent();

    virtual GameObject* CreateGameObject(std::string name, Transform* parent, bool activate = true) = 0;
    virtual void Activate(GameObject& root) = 0;
    virtual void DestroyImmediate(Object* object) = 0;

    virtual void LoadScene(int buildIndex) = 0;
    virtual Scene& ActiveScene() = 0;
    virtual int SceneCountInBuildSettings() = 0;

    virtual TypeRegistry& types() = 0;
    virtual AssetDatabase& assets() = 0;
    virtual const LayerTable& layers() const = 0;
    virtual void SetLayers(LayerTable layers) = 0;
    virtual const TagList& tags() const = 0;
    virtual void SetTags(TagList tags) = 0;

    virtual void StopRoutines(const Component& owner) = 0;

    /// The first component that `get` finds on an active object of any loaded scene, in creation order.
    virtual Component* FindFirstComponent(Component* (*get)(GameObject&)) const = 0;

    // Hooks for scene objects.
    virtual void OnParentChanged(GameObject& object) = 0;
    virtual void OnComponentAttached(Component& component) = 0;
    virtual void OnSetActive(GameObject& object) = 0;
    virtual void OnSetEnabled(Component& component) = 0;

protected:
    SceneHost() = default;
    ~SceneHost() = default;
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    /// Makes this host the current one (again, if it already was alive).
    void BecomeCurrent();
    /// Takes this host out of the live ones; the newest other one is current.
    void Leave();
};

/// The first component of type T on an active object of any loaded scene, in creation order.
template <class T>
T* FindFirstObjectOfType() {
    return static_cast<T*>(SceneHost::Current().FindFirstComponent(
        [](GameObject& go) -> Component* { return go.GetComponent<T>(); }));
}

}  // namespace Platform
