#pragma once

#include <type_traits>

#include "platform/scene/Object.h"

namespace Platform {

/// A weak reference to an engine object: reads as absent (`!ref`) once the object is destroyed.
/// This is the only way to hold another scene object or component across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _handle(object ? static_cast<const Object*>(object)->Handle() : ObjectHandle{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The object, or null once it was destroyed.
    T* Get() const { return static_cast<T*>(Object::Resolve(_handle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    ObjectHandle Handle() const { return _handle; }
    void Reset() { _handle = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    ObjectHandle _handle;
};

}  // namespace Platform
