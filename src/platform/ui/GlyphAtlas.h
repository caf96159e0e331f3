#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include <glm/glm.hpp>

#include "platform/render/Texture.h"

namespace Platform {

class Font;

/// Signed distance fields of the glyphs texts have drawn, packed into one texture that grows on demand.
/// A glyph is rendered once at `kBaseSize` and scales to any size: the alpha channel is the distance
/// field (0.5 on the outline, `kDistancePerPixel` more per atlas pixel inwards), the colour is white.
class GlyphAtlas {
public:
    /// The em size glyphs are rendered at, and the field's reach beyond the outline, in atlas pixels.
    static constexpr float kBaseSize = 48.0f;
    static constexpr int kPadding = 6;
    /// The field's change per atlas pixel, in alpha units (0 to 1).
    static constexpr float kDistancePerPixel = 128.0f / kPadding / 255.0f;
    static constexpr int kWidth = 1024;
    static constexpr int kInitialHeight = 256;
    static constexpr int kMaxHeight = 4096;

    struct Glyph {
        bool hasInk = false;     // false for spaces (and when the atlas is full)
        glm::ivec2 position{0};  // top-left corner in the texture, pixels
        glm::ivec2 size{0};
        /// The field's top-left corner relative to the pen on the baseline, in atlas pixels, y down.
        glm::vec2 offset{0.0f};
    };

    GlyphAtlas();

    /// The glyph's field, rendered and packed on first use.
    const Glyph& Get(const Font& font, int glyph);
    const Texture& texture() const { return _texture; }
    std::size_t glyphCount() const { return _glyphs.size(); }

private:
    bool Reserve(int width, int height, glm::ivec2& at);

    Texture _texture;
    std::map<std::pair<const Font*, int>, Glyph> _glyphs;
    // Shelf packing: glyphs fill rows left to right; a new row starts under the tallest of the last one.
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfHeight = 0;
    bool _reportedFull = false;
};

}  // namespace Platform
