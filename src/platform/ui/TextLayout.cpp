/*
 * Turns UTF-8 text into lines and placed glyphs for a rect whose y axis points up. Measuring and
 * setting share one path: the bytes are decoded, carriage returns dropped, and the code points cut
 * into lines whose ranges index that decoded string, not the original bytes. Setting then walks
 * each range again with the same advances and kerning that the breaking used, so drawn widths
 * match measured ones. The best-fit search repeats the whole setting at different sizes and reads
 * only whether the result fits.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
// Slack for float sums, so a text measured to fit a rect still fits it when set.
constexpr float kFitTolerance = 0.01f;

// A no-break space (U+00A0) is not matched here, so it holds its neighbours together on one line.
bool IsBreakingSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Cuts one paragraph, [begin, end), greedily into lines. `pen` counts spaces as well, while
// `visibleWidth` and `visibleEnd` stop at the last non-space glyph, which is how trailing spaces
// stay out of a line's width and range.
void BreakRange(const Font& font, float scale, std::u32string_view text, std::size_t begin, std::size_t end,
                float maxWidth, std::vector<TextLayout::LineBreak>& out) {
    std::size_t lineStart = begin;
    float pen = 0.0f;
    int previous = -1;
    float visibleWidth = 0.0f;
    std::size_t visibleEnd = begin;
    // The last place a line may end: after a run of spaces.
    std::size_t breakAt = std::string_view::npos;
    std::size_t breakVisibleEnd = begin;
    float breakWidth = 0.0f;

    auto startLine = [&](std::size_t at) {
        lineStart = at;
        pen = 0.0f;
        previous = -1;
        visibleWidth = 0.0f;
        visibleEnd = at;
        breakAt = std::string_view::npos;
    };

    for (std::size_t i = begin; i < end; ++i) {
        const char32_t c = text[i];
        // A tab is set as a single space; there are no tab stops.
        const int glyph = font.GlyphIndex(IsBreakingSpace(c) ? U' ' : c);
        float advance = static_cast<float>(font.Advance(glyph)) * scale;
        if (previous >= 0) advance += static_cast<float>(font.Kerning(previous, glyph)) * scale;
        if (IsBreakingSpace(c)) {
            pen += advance;
            previous = glyph;
            // The next line would start after this space, while the current one would end at its
            // last visible glyph. In "ab  cd" the second space leaves breakAt at 4 and
            // breakVisibleEnd at 2, so neither line keeps the gap.
            breakAt = i + 1;
            breakVisibleEnd = visibleEnd;
            breakWidth = visibleWidth;
            continue;
        }
        // The last condition lets a line take its first visible glyph even when that glyph alone
        // is wider than the limit. Without it a very narrow rect would start new lines at the same
        // glyph forever.
        if (maxWidth > 0.0f && pen + advance > maxWidth + kFitTolerance && visibleEnd > lineStart) {
            // A break that follows only leading spaces is refused, as it would emit an empty line;
            // the word is split instead.
            if (breakAt != std::string_view::npos && breakVisibleEnd > lineStart) {
                out.push_back({lineStart, breakVisibleEnd, breakWidth, false});
                const std::size_t next = breakAt;
                startLine(next);
                i = next - 1;  // set the word again on the new line
            } else {
                // The word has no usable break before it, so the line ends in front of this glyph.
                // Stepping `i` back makes the loop measure the glyph again as the first of the new
                // line, without kerning against the old one.
                out.push_back({lineStart, visibleEnd, visibleWidth, true});
                startLine(i);
                --i;
            }
            continue;
        }
        pen += advance;
        previous = glyph;
        visibleWidth = pen;
        visibleEnd = i + 1;
    }
    // Runs for an empty range too, so a blank line between two newlines still yields a LineBreak
    // of zero width and takes up height.
    out.push_back({lineStart, visibleEnd, visibleWidth, false});
}
}  // namespace

// A two-byte example: 0xC3 0xA9 starts with c = 0x03, then becomes (0x03 << 6) | 0x29 = 0xE9. On
// an error only one byte is skipped, so a valid character right after a broken sequence is still
// read.
std::u32string TextLayout::DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        int length = 0;
        char32_t c = 0;
        // The smallest value that needs this many bytes. 0xC0 0x80 decodes to 0, below 0x80, so it
        // is refused and gives two replacement characters, one for each byte.
        char32_t least = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2, c = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, c = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, c = b & 0x07, least = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Checked before the loop, so a sequence cut off by the end of the text never reads past
        // it.
        bool ok = i + static_cast<std::size_t>(length) <= n;
        for (int k = 1; ok && k < length; ++k) {
            const unsigned char next = s[i + static_cast<std::size_t>(k)];
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values past Unicode are not text.
        if (!ok || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::vector<TextLayout::LineBreak> TextLayout::BreakLines(const Font& font, float fontSize,
                                                          std::u32string_view text, float maxWidth) {
    std::vector<LineBreak> lines;
    if (text.empty()) return lines;
    const float scale = font.Scale(fontSize);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The end of the text closes a paragraph just as a newline does, so "a\n" gives two lines,
        // the second one empty.
        if (i == text.size() || text[i] == U'\n') {
            BreakRange(font, scale, text, start, i, maxWidth, lines);
            start = i + 1;
        }
    }
    return lines;
}

float TextLayout::LineHeight(const Font& font, float fontSize, float lineSpacing) {
    return static_cast<float>(font.ascent() - font.descent() + font.lineGap()) * font.Scale(fontSize) *
           lineSpacing;
}

namespace {
// Line spacing applies only between baselines: three lines take two line heights plus one
// ascent-to-descent extent, so spacing does not change the height of a single line.
float BlockHeight(const Font& font, float fontSize, float lineSpacing, std::size_t lines) {
    if (lines == 0) return 0.0f;
    return static_cast<float>(lines - 1) * TextLayout::LineHeight(font, fontSize, lineSpacing) +
           static_cast<float>(font.ascent() - font.descent()) * font.Scale(fontSize);
}

// Lets "\r\n" break once like "\n", with no glyph set for the carriage return.
std::u32string WithoutCarriageReturns(std::string_view text) {
    std::u32string codepoints = TextLayout::DecodeUtf8(text);
    std::erase(codepoints, U'\r');
    return codepoints;
}
}  // namespace

glm::vec2 TextLayout::Measure(std::string_view text, const TextStyle& style, float maxWidth) {
    const Font& font = Font::Get(style.fontStyle);
    const std::u32string codepoints = WithoutCarriageReturns(text);
    const auto lines = BreakLines(font, style.fontSize, codepoints, style.wrap ? maxWidth : 0.0f);
    float width = 0.0f;
    for (const auto& line : lines) width = std::max(width, line.width);
    return {width, BlockHeight(font, style.fontSize, style.lineSpacing, lines.size())};
}

TextLayoutResult TextLayout::Layout(std::string_view text, const TextStyle& style, const Rect& rect) {
    const Font& font = Font::Get(style.fontStyle);
    TextLayoutResult result;
    result.font = &font;
    result.fontSize = style.fontSize;
    const std::u32string codepoints = WithoutCarriageReturns(text);
    const auto lines = BreakLines(font, style.fontSize, codepoints, style.wrap ? rect.width : 0.0f);
    const float scale = font.Scale(style.fontSize);
    const float blockHeight = BlockHeight(font, style.fontSize, style.lineSpacing, lines.size());
    const float lineHeight = LineHeight(font, style.fontSize, style.lineSpacing);
    const glm::vec2 anchor = AnchorFraction(style.alignment);
    // Shares out the free height by the anchor. With yMax 100, height 100 and a block of 40, upper
    // gives a top of 100, middle 70 and lower 40. For a block taller than the rect the free height
    // is negative, so middle text spills equally over both edges.
    const float blockTop = rect.yMax() - (1.0f - anchor.y) * (rect.height - blockHeight);
    float baseline = blockTop - static_cast<float>(font.ascent()) * scale;

    float widest = 0.0f;
    bool splitWord = false;
    for (const auto& line : lines) {
        TextLayoutResult::Line placed;
        placed.firstGlyph = result.glyphs.size();
        placed.width = line.width;
        placed.left = rect.xMin() + (rect.width - line.width) * anchor.x;
        placed.baseline = baseline;
        float pen = placed.left;
        int previous = -1;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = codepoints[i];
            const int glyph = font.GlyphIndex(IsBreakingSpace(c) ? U' ' : c);
            if (previous >= 0) pen += static_cast<float>(font.Kerning(previous, glyph)) * scale;
            result.glyphs.push_back({glyph, c, {pen, baseline}});
            pen += static_cast<float>(font.Advance(glyph)) * scale;
            previous = glyph;
        }
        placed.glyphCount = result.glyphs.size() - placed.firstGlyph;
        result.lines.push_back(placed);
        widest = std::max(widest, line.width);
        splitWord = splitWord || line.splitWord;
        baseline -= lineHeight;
    }
    result.size = {widest, blockHeight};
    // A split word counts as not fitting even though its pieces are narrow enough; this makes best
    // fit choose a smaller size over breaking a word.
    result.fits =
        !splitWord && widest <= rect.width + kFitTolerance && blockHeight <= rect.height + kFitTolerance;
    return result;
}

float TextLayout::BestFitSize(std::string_view text, TextStyle style, const Rect& rect, float minSize,
                              float maxSize) {
    // Rounds inwards to whole sizes of at least 1. From 20 to 120 the search tries 70 first, then
    // 95 if that fits or 44 if not, and needs at most seven layouts.
    int lo = static_cast<int>(std::ceil(std::max(minSize, 1.0f)));
    int hi = static_cast<int>(std::floor(std::max(maxSize, minSize)));
    if (hi < lo) return static_cast<float>(lo);
    int best = -1;
    // Taller sizes never fit where a smaller one does not, so the largest fitting size is a search away.
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        style.fontSize = static_cast<float>(mid);
        if (Layout(text, style, rect).fits) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // When no size fits, the lower bound comes back unrounded, so 10.5 stays 10.5.
    return best > 0 ? static_cast<float>(best) : std::max(minSize, 1.0f);
}

}  // namespace Platform
