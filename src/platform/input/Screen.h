#pragma once

namespace Platform {

/// The display of the running engine: size in pixels and density. It is a 540x960 portrait screen at
/// 96 dpi, as in headless runs, until `SetResolution` and `SetDpi` change it.
class Screen {
public:
    static int width();
    static int height();
    /// Dots per inch; 0 or less means unknown.
    static float dpi();
    /// dpi / 200 (1 when the density is unknown): what `Finger::scaledDelta` divides by.
    static float densityScale();

    /// Sizes below 1 pixel (a minimised window) are taken as 1, so aspect ratios stay finite.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
};

}  // namespace Platform
