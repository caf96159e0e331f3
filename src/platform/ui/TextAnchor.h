#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/data/EnumValues.h"

namespace Platform {

/// Where text sits in its rect, and where a layout group packs its children.
enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};


PLATFORM_ENUM_VALUES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                     LowerLeft, LowerCenter, LowerRight)

/// The anchor as fractions of the free space: x 0 left to 1 right, y 0 bottom to 1 top.
inline glm::vec2 AnchorFraction(TextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

}  // namespace Platform
