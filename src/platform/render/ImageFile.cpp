/*
 * Turns an RGBA image into a PNG file by checking, encoding and writing it, stopping at the first
 * step that fails with a message naming the file.
 */
#include "platform/render/ImageFile.h"

#include <fstream>
#include <vector>

#include <stb_image_write.h>

namespace Platform {

bool WritePng(const std::filesystem::path& file, const PixelImage& image, std::string& error) {
    // Four bytes per pixel without row padding: a 2 x 3 image needs exactly 24. The cast makes the
    // product size_t, so it is not computed in int.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "cannot write '" + file.string() + "': the image is empty";
        return false;
    }
    // Encoded in memory first, so a failed write is reported instead of leaving half a file unnoticed.
    std::vector<unsigned char> png;
    // stb may deliver the PNG in several chunks, so each is appended; its callback is a plain
    // function pointer, hence the vector comes through `context`.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        const auto* bytes = static_cast<const unsigned char*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(),
                                image.width * 4)) {
        error = "cannot encode '" + file.string() + "'";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A failed open or write leaves the stream failed, so this one test after flushing covers them
    // all.
    if (!out.flush()) {
        error = "cannot write '" + file.string() + "'";
        return false;
    }
    return true;
}

}  // namespace Platform
