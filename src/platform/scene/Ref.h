#pragma once

#include <cassert>
#include <cstddef>
#include <type_traits>

#include "platform/scene/Object.h"

namespace Platform {

/// A weak reference to an engine object: reads as absent (`!ref`) once the object is destroyed.
/// This is the only way to hold another scene object or component across frames.
///
/// Two refs are equal when they were made from the same object (or are both null), whether or not it still
/// lives: two refs to different destroyed objects stay different, and a ref to a destroyed object is not
/// equal to null. Test absence with `!ref`. `*` and `->` need a live target (checked in debug builds).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _handle(HandleOf(object)) {}
    /// Keeps the handle, so a converted ref to a destroyed object still names that object.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : _handle(other.Handle()) {}

    /// The object, or null once it was destroyed.
    T* Get() const { return static_cast<T*>(Object::Resolve(_handle)); }
    T* operator->() const { return Live(); }
    T& operator*() const { return *Live(); }
    explicit operator bool() const { return Get() != nullptr; }

    ObjectHandle Handle() const { return _handle; }
    void Reset() { _handle = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a._handle == b._handle; }
    friend bool operator==(const Ref& a, const T* b) { return a._handle == HandleOf(b); }

private:
    static ObjectHandle HandleOf(const T* object) {
        return object ? static_cast<const Object*>(object)->Handle() : ObjectHandle{};
    }
    T* Live() const {
        T* object = Get();
        assert(object && "Ref dereferenced after its target was destroyed (or while null)");
        return object;
    }

    ObjectHandle _handle;
};

}  // namespace Platform
