#pragma once

// Internal to the physics facility: only its own .cpp files include this header.

#include <string>

#include "platform/data/Fields.h"

namespace Platform {

/// Where a field was read from, so checks across several fields, made once all are read, can name the
/// file and JSON path of the one at fault.
struct ReadNote {
    bool read = false;
    std::string file;
    std::string path;

    [[noreturn]] void Fail(const std::string& problem) const { throw DataError(file, path, problem); }
};

/// A field read as `T` that notes where it came from.
template <class T>
struct Noted {
    T& value;
    ReadNote& note;
};

template <class T>
struct Codec<Noted<T>> {
    static void Read(const Json& j, Noted<T>& v, ReadContext& c) {
        Codec<T>::Read(j, v.value, c);
        v.note.read = true;
        v.note.file = c.file;
        v.note.path = c.path;
    }
    static Json Write(const Noted<T>& v) { return Codec<T>::Write(v.value); }
};

}  // namespace Platform
