/*
 * Lets easing curves be stored in JSON as text, matching names on reading and writing the same
 * names back.
 */
#pragma once

#include <string>

#include "platform/data/Fields.h"
#include "platform/tween/Easing.h"

namespace Platform {

/// Easing curves are authored by their names in code ("OutBack").
template <>
struct Codec<Ease> {
    static void Read(const Json& j, Ease& v, ReadContext& c) {
        if (j.is_string()) {
            // The match is exact, so "outback" does not find OutBack. An unknown name or a value
            // that is not a string falls through to the failure below and leaves v as it was.
            for (int i = 0; i < Easing::kCount; ++i) {
                if (Easing::Name(static_cast<Ease>(i)) == j.get<std::string>()) {
                    v = static_cast<Ease>(i);
                    return;
                }
            }
        }
        c.Fail("expected the name of an easing curve (\"Linear\", \"OutSine\", ...), found " +
               (j.is_string() ? "'" + j.get<std::string>() + "'" : DescribeJsonType(j)));
    }
    static Json Write(const Ease& v) { return std::string(Easing::Name(v)); }
};

}  // namespace Platform
