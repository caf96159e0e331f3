#pragma once

// Include where a reflected record has a key field: the codec reads JSON, which KeyCode.h stays clear of.

#include <string>

#include "platform/data/Fields.h"
#include "platform/input/KeyCode.h"

namespace Platform {

/// Keys are authored by name ("LeftShift", "W").
template <>
struct Codec<KeyCode> {
    static void Read(const Json& j, KeyCode& v, ReadContext& c) {
        if (!j.is_string()) c.Fail("expected a key name, found " + DescribeJsonType(j));
        auto key = ParseKeyCode(j.get<std::string>());
        if (!key) c.Fail("unknown key '" + j.get<std::string>() + "'; the keys are " + DescribeKeyCodeNames());
        v = *key;
    }
    static Json Write(const KeyCode& v) { return std::string(KeyCodeName(v)); }
};

}  // namespace Platform
