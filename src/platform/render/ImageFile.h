#pragma once

#include <filesystem>
#include <string>

#include "platform/render/Renderer.h"

namespace Platform {

/// Writes the image as a PNG file. False, with `error` naming the file, when it cannot be written whole.
bool WritePng(const std::filesystem::path& file, const PixelImage& image, std::string& error);

}  // namespace Platform
