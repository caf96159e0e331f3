#pragma once

#include <cstdint>

#include "platform/data/Fields.h"

namespace Platform {

/// What a camera draws before the world.
enum class CameraClearFlags : std::uint8_t {
    Sky = 0,         // the environment's gradient sky
    SolidColor = 1,  // the camera's background colour
    Depth = 2,       // keeps the colour of cameras drawn before it
    Nothing = 3,
};

/// Authored by name ("SolidColor").
template <>
struct Codec<CameraClearFlags> {
    static void Read(const Json& j, CameraClearFlags& v, ReadContext& c);
    static Json Write(const CameraClearFlags& v);
};

}  // namespace Platform
