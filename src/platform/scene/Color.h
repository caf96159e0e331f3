#pragma once

namespace Platform {

/// A linear RGBA colour with channels in [0, 1]. Authored as [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    friend bool operator==(const Color&, const Color&) = default;
    static Color Lerp(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

}  // namespace Platform
