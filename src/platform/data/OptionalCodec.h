#pragma once

#include <optional>
#include <utility>

#include "platform/data/Fields.h"

namespace Platform {

/// A value that may be left out: absent or null is none.
template <class T>
struct Codec<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& v, ReadContext& c) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        T value{};
        Codec<T>::Read(j, value, c);
        v = std::move(value);
    }
    static Json Write(const std::optional<T>& v) { return v ? Codec<T>::Write(*v) : Json(nullptr); }
};

}  // namespace Platform
