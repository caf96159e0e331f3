/*
 * Packs glyph distance fields into one white texture and remembers where each went. Get looks a
 * glyph up by font and index; on a miss it renders the field, asks Reserve for room, copies the
 * field into the alpha channel and caches the outcome. Reserve may lengthen the pixel buffer and
 * the texture's height, so the copy has to follow it.
 */
#include "platform/ui/GlyphAtlas.h"

#include <algorithm>
#include <vector>

#include "platform/loop/Log.h"
#include "platform/ui/Font.h"

namespace Platform {

namespace {
constexpr int kGap = 1;  // keeps linear filtering from bleeding between neighbours
}

GlyphAtlas::GlyphAtlas() {
    _texture.width = kWidth;
    _texture.height = kInitialHeight;
    _texture.pixels.assign(static_cast<std::size_t>(kWidth) * kInitialHeight * 4, 0);
    // Only alpha starts at zero. With white in empty texels too, filtering across a glyph's border
    // changes its alpha but not its colour.
    for (std::size_t i = 0; i < _texture.pixels.size(); i += 4) {
        _texture.pixels[i] = _texture.pixels[i + 1] = _texture.pixels[i + 2] = 255;
    }
}

bool GlyphAtlas::Reserve(int width, int height, glm::ivec2& at) {
    if (width + kGap > kWidth) return false;
    // A glyph that would cross the right edge opens a new shelf: at x 1000, a glyph 40 wide needs
    // 1041 of 1024 pixels.
    if (_shelfX + width + kGap > kWidth) {
        _shelfY += _shelfHeight + kGap;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    const int bottom = _shelfY + height + kGap;
    if (bottom > _texture.height) {
        // The height doubles until the glyph fits: a bottom of 600 takes 256 to 1024.
        int grown = _texture.height;
        while (grown < bottom) grown *= 2;
        if (grown > kMaxHeight) return false;
        // Rows run from the top, so growing downwards keeps every packed glyph where it was.
        std::vector<std::uint8_t> more(static_cast<std::size_t>(kWidth) * (grown - _texture.height) * 4, 0);
        for (std::size_t i = 0; i < more.size(); i += 4) more[i] = more[i + 1] = more[i + 2] = 255;
        _texture.pixels.insert(_texture.pixels.end(), more.begin(), more.end());
        _texture.height = grown;
    }
    at = {_shelfX, _shelfY};
    _shelfX += width + kGap;
    _shelfHeight = std::max(_shelfHeight, height);
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(const Font& font, int glyph) {
    // The font's address is part of the key, so a font has to stay at its address while the atlas
    // is in use.
    const auto key = std::make_pair(&font, glyph);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

    Glyph g;
    std::vector<std::uint8_t> field;
    int width = 0, height = 0, offsetX = 0, offsetY = 0;
    if (font.RenderSdf(glyph, font.Scale(kBaseSize), kPadding, field, width, height, offsetX, offsetY)) {
        glm::ivec2 at;
        if (Reserve(width, height, at)) {
            for (int row = 0; row < height; ++row) {
                for (int col = 0; col < width; ++col) {
                    const std::size_t to = (static_cast<std::size_t>(at.y + row) * kWidth +
                                            static_cast<std::size_t>(at.x + col)) *
                                           4;
                    _texture.pixels[to + 3] = field[static_cast<std::size_t>(row) * width + col];
                }
            }
            ++_texture.version;
            g.hasInk = true;
            g.position = at;
            g.size = {width, height};
            g.offset = {static_cast<float>(offsetX), static_cast<float>(offsetY)};
        } else if (!_reportedFull) {
            _reportedFull = true;
            Log::Error("The glyph atlas is full ({}x{}); further new glyphs are not drawn", kWidth,
                       kMaxHeight);
        }
    }
    // Glyphs without ink are cached too, so spaces and refused glyphs are not rendered again. Map
    // nodes do not move, so references handed out earlier survive this insertion.
    return _glyphs.emplace(key, g).first->second;
}

}  // namespace Platform
