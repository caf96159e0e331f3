#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneHost.h"

namespace Hypercasual::Template::Utilities {

/// A scene service reached through `Instance()`: the cached component, or the first active one found in
/// the loaded scenes. A destroyed cached instance counts as absent and is looked up again.
template <class T>
class SingletonMono : public Platform::Component {
public:
    /// The service, or null when no loaded scene holds an active one.
    static T* Instance() {
        if (!_instance) _instance = Platform::FindFirstObjectOfType<T>();
        return _instance.Get();
    }

private:
    static inline Platform::Ref<T> _instance;
};

/// Like `SingletonMono`, but creates an object named after T (in the active scene) when none is found.
template <class T>
class SingletonMonoAuto : public Platform::Component {
public:
    /// The service; never null.
    static T* Instance() {
        if (!_instance) _instance = Platform::FindFirstObjectOfType<T>();
        if (!_instance) {
            Platform::GameObject* go = Platform::GameObject::Create(std::string(T::StaticTypeName()));
            _instance = go->AddComponent<T>();
        }
        return _instance.Get();
    }

private:
    static inline Platform::Ref<T> _instance;
};

}  // namespace Hypercasual::Template::Utilities
