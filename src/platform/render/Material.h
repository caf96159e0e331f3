#pragma once

#include <cstdint>

#include "platform/data/Asset.h"
#include "platform/scene/Color.h"

namespace Platform {

/// How a surface is shaded: authored as JSON under `materials/` and named by path from a `MeshRenderer`.
/// `{"color": "#F2D7A6", "lit": true}`; a ghost adds `"transparent": true` and an alpha below 1; water sets
/// `"water": true` and is shaded with moving ripples between `color` (deep) and `rippleColor` (crests).
/// Game code may make materials of its own (`new Material`, kept alive by the code that made it) and change
/// their fields at any time; the renderer reads them every frame.
class Material final : public Asset {
public:
    PLATFORM_TYPE(Material)

    Material();

    /// Base colour; its alpha counts only for transparent materials.
    Color color;
    /// Lit by the sun and the ambient light (with shadows), or drawn in its plain colour.
    bool lit = true;
    /// Blended over what is behind it, drawn after every opaque surface and casting no shadow.
    bool transparent = false;
    /// Faceted low-poly shading from the triangles themselves; false shades smoothly from vertex normals.
    bool flatShading = true;
    /// A touch of sun glint, 0 (matte) to 1.
    float gloss = 0.0f;

    /// The animated water look (lit, with waves, ripples and a glint), on a Plane.
    bool water = false;
    Color rippleColor{0.85f, 1.0f, 0.98f, 1.0f};
    /// Ripples per world unit, and how fast they travel (units per second).
    float rippleScale = 0.6f;
    float rippleSpeed = 0.5f;
    /// Height of the gentle swell, in world units.
    float waveHeight = 0.06f;

    void Reflect(Fields& fields) override;

    /// Unique in the process: the renderer sorts and batches by it.
    std::uint32_t id() const { return _id; }

private:
    std::uint32_t _id;
};

}  // namespace Platform
