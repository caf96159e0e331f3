#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/EnumValues.h"

namespace Platform {

/// The typefaces texts choose from: DejaVu Sans and DejaVu Sans Bold (Latin, Cyrillic, Greek and more).
enum class FontStyle : std::uint8_t { Normal, Bold };

PLATFORM_ENUM_VALUES(FontStyle, Normal, Bold)

/// A TrueType font's outlines and metrics (stb_truetype). Metrics are in font units; multiply by
/// `Scale(size)` for a size in canvas units (the em size, as font sizes are everywhere).
class Font {
public:
    /// The process's font of a style, read on first use from `<assets>/ui/fonts/` if the file is there,
    /// else from the system's DejaVu folder. A missing font is a `FatalError` naming the file.
    static const Font& Get(FontStyle style);
    /// The file name a style is read from ("DejaVuSans.ttf").
    static const char* FileName(FontStyle style);

    /// Reads a font from a .ttf file; a missing or malformed file is a `FatalError`.
    explicit Font(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return _name; }

    /// The glyph for a code point; 0 (the font's missing-glyph box) when the font has none.
    int GlyphIndex(char32_t codepoint) const;
    /// Font units to canvas units for a font size.
    float Scale(float fontSize) const { return fontSize / static_cast<float>(_unitsPerEm); }
    /// Horizontal advance of a glyph, in font units.
    int Advance(int glyph) const;
    /// Extra advance between two glyphs (usually negative), in font units.
    int Kerning(int left, int right) const;

    int unitsPerEm() const { return _unitsPerEm; }
    /// Above the baseline (positive), below it (negative), and the gap between lines.
    int ascent() const { return _ascent; }
    int descent() const { return _descent; }
    int lineGap() const { return _lineGap; }

    /// A signed distance field of a glyph at `pixelScale` pixels per font unit: `padding` pixels of
    /// field around the outline, 128 on the edge, rising by 128 / padding per pixel inwards. Gives false
    /// for glyphs without an outline (spaces). `offset` is the field's top-left corner relative to the
    /// pen on the baseline, y down.
    bool RenderSdf(int glyph, float pixelScale, int padding, std::vector<std::uint8_t>& out, int& width,
                   int& height, int& offsetX, int& offsetY) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _name;
    int _unitsPerEm = 1;
    int _ascent = 0;
    int _descent = 0;
    int _lineGap = 0;
};

}  // namespace Platform
