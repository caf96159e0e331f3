#pragma once

#include <string>
#include <string_view>

#include "platform/data/Fields.h"

namespace Platform {

/// One value of an enumeration and the name authors write for it.
template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

/// Reads and writes an enumeration by name ("MiddleCenter") instead of by number, so UI templates read
/// as what they mean. Use as `template <> struct Codec<TextAnchor> : NamedEnumCodec<TextAnchor,
/// kTextAnchorNames> {};` next to the enumeration.
template <class E, const auto& Names>
struct NamedEnumCodec {
    static void Read(const Json& j, E& v, ReadContext& c) {
        if (j.is_string()) {
            const std::string text = j.get<std::string>();
            for (const auto& entry : Names) {
                if (entry.name == text) {
                    v = entry.value;
                    return;
                }
            }
        }
        std::string expected;
        for (const auto& entry : Names) {
            if (!expected.empty()) expected += ", ";
            expected += '"';
            expected += entry.name;
            expected += '"';
        }
        c.Fail("expected one of " + expected + ", found " +
               (j.is_string() ? "'" + j.get<std::string>() + "'" : DescribeJsonType(j)));
    }
    static Json Write(const E& v) {
        for (const auto& entry : Names) {
            if (entry.value == v) return std::string(entry.name);
        }
        return nullptr;
    }
};

}  // namespace Platform
