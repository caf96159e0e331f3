/*
 * Converts clear modes to and from their authored names through one table, so reading and writing
 * share the same spelling.
 */
#include "platform/render/CameraClearFlags.h"

#include <array>
#include <utility>

namespace Platform {

namespace {
constexpr std::array<std::pair<CameraClearFlags, const char*>, 4> kNames{{
    {CameraClearFlags::Sky, "Sky"},
    {CameraClearFlags::SolidColor, "SolidColor"},
    {CameraClearFlags::Depth, "Depth"},
    {CameraClearFlags::Nothing, "Nothing"},
}};
}  // namespace

// Names must match exactly, including case, and `v` is assigned only on a match.
void Codec<CameraClearFlags>::Read(const Json& j, CameraClearFlags& v, ReadContext& c) {
    if (!j.is_string()) c.Fail("expected a clear mode (string), found " + DescribeJsonType(j));
    const std::string name = j.get<std::string>();
    for (const auto& [flags, text] : kNames) {
        if (name == text) {
            v = flags;
            return;
        }
    }
    c.Fail("unknown clear mode '" + name + "' (expected Sky, SolidColor, Depth or Nothing)");
}

// A value that is not in the table is written as "Sky", so the output is still readable by `Read`.
Json Codec<CameraClearFlags>::Write(const CameraClearFlags& v) {
    for (const auto& [flags, text] : kNames) {
        if (flags == v) return text;
    }
    return "Sky";
}

}  // namespace Platform
