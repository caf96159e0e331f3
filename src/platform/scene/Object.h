#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

/// A generation-checked handle to an engine object. A handle to a destroyed object stays invalid for ever,
/// even when its slot is reused.
struct ObjectHandle {
    std::uint32_t index = 0;  // 0 is the null handle
    std::uint32_t generation = 0;

    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

/// Declares a type's simple name for the registry, templates ("#id/Type") and singleton lookups.
#define PLATFORM_TYPE(T)                                 \
    static constexpr std::string_view StaticTypeName() { \
        return #T;                                       \
    }                                                    \
    std::string_view TypeName() const override {         \
        return StaticTypeName();                         \
    }

/// Base of everything the engine owns and `Ref<T>` can point at: game objects, components and assets.
/// Objects are not copyable; they are registered on construction and unregistered when destroyed.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// The handle under which `Ref<T>` finds this object.
    ObjectHandle Handle() const { return _handle; }

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    /// The registered simple type name ("Transform", "Level").
    virtual std::string_view TypeName() const = 0;

    /// Resolves a handle; null when the object was destroyed (or the handle is null).
    static Object* Resolve(ObjectHandle handle);

protected:
    friend class Engine;
    /// Makes every handle to this object invalid now, before its memory goes.
    void Unregister();

private:
    ObjectHandle _handle;
    std::string _name;
};

}  // namespace Platform

namespace Platform {
class GameObject;
/// Destroys a game object (with its children) or a component at the end of the frame.
void Destroy(Object* object);
/// Destroys at once: `OnDisable`/`OnDestroy` run now and every `Ref` to it reads absent from here on.
void DestroyImmediate(Object* object);
/// Keeps a root object (and its hierarchy) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);
}  // namespace Platform
