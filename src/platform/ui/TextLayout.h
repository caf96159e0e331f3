#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Font.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextAnchor.h"

namespace Platform {

/// How a text is set: typeface, em size in canvas units, where it sits in its rect, whether it wraps at
/// word boundaries, and the distance between lines as a multiple of the font's own.
struct TextStyle {
    FontStyle fontStyle = FontStyle::Normal;
    float fontSize = 44.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
};

/// A text set in a rect: every glyph's pen position on its baseline, line by line.
struct TextLayoutResult {
    struct Glyph {
        int glyph = 0;
        char32_t codepoint = 0;
        glm::vec2 pen{0.0f};  // on the baseline, in the rect's space
    };
    struct Line {
        std::size_t firstGlyph = 0;
        std::size_t glyphCount = 0;
        float left = 0.0f;
        float width = 0.0f;
        float baseline = 0.0f;
    };
    const Font* font = nullptr;
    float fontSize = 0.0f;
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    /// The widest line and the height of all lines (first ascent to last descent).
    glm::vec2 size{0.0f};
    /// Every line within the rect's width without breaking a word, and the lines within its height.
    bool fits = true;
};

/// Text measuring and setting for UI texts: UTF-8 in, lines broken at spaces (and inside a word only when
/// the word alone is wider than the line), kerned advances, nine alignments, best-fit sizes.
class TextLayout {
public:
    /// Code points of UTF-8 text; malformed bytes become U+FFFD, one per byte.
    static std::u32string DecodeUtf8(std::string_view text);

    struct LineBreak {
        std::size_t begin = 0;  // code point range of the line, trailing spaces left out
        std::size_t end = 0;
        float width = 0.0f;
        bool splitWord = false;  // ended inside a word that was wider than the line
    };
    /// Breaks at '\n' and, when `maxWidth` is above 0, wherever the next word would pass it.
    static std::vector<LineBreak> BreakLines(const Font& font, float fontSize, std::u32string_view text,
                                             float maxWidth);
    /// Baseline to baseline.
    static float LineHeight(const Font& font, float fontSize, float lineSpacing);
    /// Width and height of a text set with `style`, wrapped at `maxWidth` when the style wraps and it is
    /// above 0.
    static glm::vec2 Measure(std::string_view text, const TextStyle& style, float maxWidth = 0.0f);
    /// Sets a text in `rect` with `style`.
    static TextLayoutResult Layout(std::string_view text, const TextStyle& style, const Rect& rect);
    /// The largest whole size from `minSize` to `maxSize` at which the text fits `rect`; `minSize` when
    /// none does.
    static float BestFitSize(std::string_view text, TextStyle style, const Rect& rect, float minSize,
                             float maxSize);
};

}  // namespace Platform
