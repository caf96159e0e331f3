/*
 * Builds sprites from raw pixels or from a PNG with optional JSON settings. `LoadFile` checks the
 * header, records the size and keeps the compressed bytes in `_encoded`. The first `texture()`
 * call then runs `Decode`, which uses up those bytes and fills the pixels. A sprite from
 * `FromPixels` has no encoded bytes, so it never decodes.
 */
#include "platform/ui/Sprite.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/data/AssetDatabase.h"
#include "platform/data/Reflect.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace Platform {

void Sprite::Reflect(Fields& f) {
    f("border", _border)("linearFilter", _linearFilter)("pivot", _pivot);
}

std::unique_ptr<Sprite> Sprite::FromPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                           const glm::vec4& border) {
    auto sprite = std::make_unique<Sprite>();
    sprite->_texture.width = width;
    sprite->_texture.height = height;
    sprite->_texture.pixels = std::move(rgba);
    // Forces exactly four bytes a pixel: a short buffer is padded with zeros, a long one cut. A
    // 2x2 picture ends with 16 bytes.
    sprite->_texture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    sprite->_border = border;
    return sprite;
}

std::unique_ptr<Sprite> Sprite::LoadFile(AssetDatabase& assets, const std::string& path) {
    const std::filesystem::path file = assets.FullPath(path);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file.string(), "", "cannot open the picture");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // stb_image takes the length as an `int`, so a larger size could not survive the casts here
    // and in `Decode`.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw DataError(file.string(), "", "picture file too large");
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels))
        throw DataError(file.string(), "", std::string("not a readable PNG: ") + stbi_failure_reason());
    // Multiplies as `size_t` so the product is not formed in `int`, and divides the limit by 4 so
    // the RGBA byte count also fits an `int`.
    if (width <= 0 || height <= 0 || static_cast<std::size_t>(width) * static_cast<std::size_t>(height) >
                                         std::numeric_limits<int>::max() / 4u)
        throw DataError(file.string(), "", "not a readable PNG: picture too large");

    auto sprite = std::make_unique<Sprite>();
    sprite->_texture.width = width;
    sprite->_texture.height = height;
    sprite->_encoded = std::move(bytes);
    sprite->_file = file.string();
    const std::string settingsPath = path + ".json";
    if (assets.Exists(settingsPath)) {
        const std::filesystem::path settingsFile = assets.FullPath(settingsPath);
        ReadContext context;
        context.file = settingsFile.string();
        context.assets = &assets;
        ReadFields(assets.ReadJson(settingsPath), *sprite, context);
        const glm::vec4& b = sprite->_border;
        // Opposite borders may meet but not overlap: on a picture 64 wide, left 40 with right 24
        // passes, left 40 with right 25 fails.
        if (b.x < 0 || b.y < 0 || b.z < 0 || b.w < 0 || b.x + b.z > static_cast<float>(width) ||
            b.y + b.w > static_cast<float>(height)) {
            context.path = "/border";
            context.Fail("the border must be 0 or more and fit the " + std::to_string(width) + "x" +
                         std::to_string(height) + " picture");
        }
    }
    // Copied only after the settings are read, as they may change `_linearFilter`.
    sprite->_texture.linearFilter = sprite->_linearFilter;
    return sprite;
}

void Sprite::Decode() const {
    std::vector<std::uint8_t> bytes;
    // Emptying `_encoded` is what stops `texture()` from decoding again; the compressed bytes are
    // freed when this returns.
    bytes.swap(_encoded);
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) throw DataError(_file, "", std::string("not a readable PNG: ") + stbi_failure_reason());
    // `width()`, `height()` and the border check have already relied on the header's size, so a
    // different decoded size is refused. The buffer belongs to stb_image and must be freed before
    // the throw.
    if (width != _texture.width || height != _texture.height) {
        stbi_image_free(pixels);
        throw DataError(_file, "", "not a readable PNG: its image does not match its header's size");
    }
    _texture.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    ++_texture.version;
}

}  // namespace Platform
