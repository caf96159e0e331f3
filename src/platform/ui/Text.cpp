/*
 * Lays out a string in a rect, caches the result and draws it as one textured quad per visible
 * glyph. Drawing takes two steps that share the cached layout: `PrepareDraw` puts the glyphs into
 * the shared atlas, then `Populate` builds the quads from it. All texts of a frame must be
 * prepared before one is populated, because texture coordinates are divided by the atlas's size.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void Text::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("text", _text)("fontSize", _fontSize)("fontStyle", _fontStyle)("alignment", _alignment)("wrap", _wrap)(
        "bestFit", _bestFit)("minSize", _minSize)("maxSize", _maxSize)("lineSpacing", _lineSpacing);
}

TextStyle Text::style() const {
    return TextStyle{_fontStyle, _fontSize, _alignment, _wrap, _lineSpacing};
}

const TextLayoutResult& Text::LayoutIn(const Rect& rect) {
    // The key must hold every property the layout depends on; one left out would keep showing the
    // old layout after it changes. Colour is not part of it, so recolouring costs no new layout.
    CacheKey key{_text,      _fontSize,  _minSize, _maxSize, _lineSpacing,
                 _fontStyle, _alignment, _wrap,    _bestFit, rect};
    if (_cacheKey && *_cacheKey == key) return _cached;
    TextStyle s = style();
    if (_bestFit) s.fontSize = TextLayout::BestFitSize(_text, s, rect, _minSize, _maxSize);
    _cached = TextLayout::Layout(_text, s, rect);
    _cacheKey = std::move(key);
    // The reference is to the cache, so a later call with another rect or changed text overwrites
    // what it shows.
    return _cached;
}

const TextLayoutResult& Text::Layout() {
    RectTransform* rt = rectTransform();
    return LayoutIn(rt ? rt->rect() : Rect{});
}

float Text::preferredWidth() const {
    // Measured at the authored `fontSize`, even when `bestFit` draws at another size.
    return TextLayout::Measure(_text, style(), 0.0f).x;
}

float Text::preferredHeight() {
    RectTransform* rt = rectTransform();
    return PreferredHeightFor(rt ? rt->rect().width : 0.0f);
}

float Text::PreferredHeightFor(float width) const {
    return TextLayout::Measure(_text, style(), width).y;
}

float Text::PreferredSize(int axis, float width) {
    if (axis == 0) return preferredWidth();
    // A negative width means the current rect's width, and reading that rect may run a layout
    // pass.
    return width >= 0.0f ? PreferredHeightFor(width) : preferredHeight();
}

void Text::PrepareDraw(const Rect& rect, UiSystem& ui) {
    const TextLayoutResult& laid = LayoutIn(rect);
    if (!laid.font) return;
    GlyphAtlas& atlas = ui.glyphAtlas();
    for (const auto& g : laid.glyphs) atlas.Get(*laid.font, g.glyph);
}

void Text::Populate(UiMeshBuilder& mesh, const Rect& rect, UiSystem& ui) {
    const TextLayoutResult& laid = LayoutIn(rect);
    if (laid.glyphs.empty() || !laid.font) return;
    GlyphAtlas& atlas = ui.glyphAtlas();
    // Canvas units per atlas pixel at this size, and what one screen pixel is in field units: the edge's
    // blend stays about one pixel wide whatever the size and scale.
    const float unitsPerAtlasPixel = laid.fontSize / GlyphAtlas::kBaseSize;
    const float pixelsPerAtlasPixel = unitsPerAtlasPixel * ui.PixelsPerCanvasUnit(mesh.transform());
    // Smaller text gets a wider blend: halving the pixels per atlas pixel doubles it, within the
    // clamp. The fixed 0.1 avoids dividing by a zero scale.
    const float smoothing =
        pixelsPerAtlasPixel > 0.0f
            ? std::clamp(0.5f * GlyphAtlas::kDistancePerPixel / pixelsPerAtlasPixel, 0.002f, 0.25f)
            : 0.1f;
    const glm::vec4 color = UiMeshBuilder::ToVector(DrawColor());
    const Texture& texture = atlas.texture();
    // Every glyph of the frame is already in (PrepareDraw), so the atlas's size is final here.
    const float w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
    mesh.SetMaterial(&texture, UiShading::SdfText, smoothing);
    for (const auto& g : laid.glyphs) {
        const GlyphAtlas::Glyph& field = atlas.Get(*laid.font, g.glyph);
        // Glyphs such as spaces advance the pen in the layout but need no quad.
        if (!field.hasInk) continue;
        // The offset counts downwards and the canvas upwards, hence the minus: pen y 100, offset y
        // -20 and scale 0.5 put the top at 110.
        const glm::vec2 topLeft = g.pen + glm::vec2(field.offset.x, -field.offset.y) * unitsPerAtlasPixel;
        const glm::vec2 size = glm::vec2(field.size) * unitsPerAtlasPixel;
        const glm::vec2 min{topLeft.x, topLeft.y - size.y};
        const glm::vec2 max{topLeft.x + size.x, topLeft.y};
        // Atlas rows run from the top, so the quad's bottom takes the larger v: a glyph at row 10,
        // 20 high, in a 100 high atlas gets 0.3 at the bottom and 0.1 at the top.
        const glm::vec2 uvMin{field.position.x / w, (field.position.y + field.size.y) / h};
        const glm::vec2 uvMax{(field.position.x + field.size.x) / w, field.position.y / h};
        mesh.AddQuad(min, max, uvMin, uvMax, color);
    }
}

}  // namespace Platform
