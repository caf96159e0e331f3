#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/ui/UiDrawList.h"

namespace UiTest {

/// An RGBA8 picture, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    /// The pixel at (x, y) with y up from the bottom, as the UI counts.
    const std::uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
    }
};

/// Draws screen canvases the way the renderer is asked to (straight alpha over, textures sampled
/// bilinearly, distance fields thresholded at 0.5 with the command's smoothing) on a plain background:
/// enough to look at a layout and to check that text has ink, not to judge the renderer.
Picture Rasterize(const std::vector<Platform::UiCanvasDraw>& draws, int width, int height,
                  std::uint32_t background = 0x202830FF);

/// Writes a PNG (tests and tools only).
void WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace UiTest
