#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/data/Asset.h"
#include "platform/render/Texture.h"

namespace Platform {

class AssetDatabase;

/// A picture for UI images: a PNG file under the assets root, named by its path ("ui/button.png"). An
/// optional file beside it, the PNG's path plus ".json" ("ui/button.png.json"), sets how it is used:
/// `{"border": [left, bottom, right, top], "linearFilter": true, "pivot": [0.5, 0.5]}`, the border in pixels
/// being what a sliced image keeps unstretched, the pivot the sprite's hot spot as a fraction of its size
/// from the bottom left. One pixel is one canvas unit. The pixels are decoded on first use of `texture()`
/// (a draw); until then only the PNG's header has been read, so a headless run never decodes a picture.
class Sprite final : public Asset {
public:
    PLATFORM_TYPE(Sprite)

    /// Reads the PNG's header and its settings; a missing, unreadable or inconsistent file is a `DataError`.
    static std::unique_ptr<Sprite> LoadFile(AssetDatabase& assets, const std::string& path);
    /// A sprite from RGBA pixels in memory, rows from the top (tests, generated pictures).
    static std::unique_ptr<Sprite> FromPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                              const glm::vec4& border = glm::vec4(0.0f));

    void Reflect(Fields& fields) override;

    /// The picture, decoded now if it has not been yet; a PNG whose image data cannot be decoded is a
    /// `DataError` here.
    const Texture& texture() const {
        if (!_encoded.empty()) Decode();
        return _texture;
    }
    int width() const { return _texture.width; }
    int height() const { return _texture.height; }
    glm::vec2 size() const {
        return {static_cast<float>(_texture.width), static_cast<float>(_texture.height)};
    }
    /// Pixels kept unstretched by sliced images: left, bottom, right, top.
    const glm::vec4& border() const { return _border; }
    bool HasBorder() const { return _border != glm::vec4(0.0f); }
    /// The hot spot in pixels from the bottom left (the centre unless authored).
    glm::vec2 pivot() const { return _pivot * size(); }

private:
    void Decode() const;

    // Decoded lazily: the file's bytes are kept until then, its size comes from the header.
    mutable Texture _texture;
    mutable std::vector<std::uint8_t> _encoded;
    std::string _file;
    glm::vec4 _border{0.0f};
    bool _linearFilter = true;
    glm::vec2 _pivot{0.5f};
};

}  // namespace Platform
