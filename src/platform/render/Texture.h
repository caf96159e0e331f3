#pragma once

#include <cstdint>
#include <vector>

namespace Platform {

/// An RGBA8 image in memory, rows from the top. Whoever fills it (a sprite loader, the glyph atlas) owns it;
/// the renderer uploads it on first use and again whenever `version` has moved on since its last upload.
/// A headless run never uploads anything.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
    bool linearFilter = true;          // false: nearest (pixel art, debug)
    std::uint32_t version = 1;         // bump after changing pixels or size

    // Renderer-owned: its handle for this image and the version it last uploaded.
    mutable std::uint32_t gpuHandle = 0;
    mutable std::uint32_t gpuVersion = 0;
};

}  // namespace Platform
