/*
 * Checks text handling from bytes to pixels: UTF-8 decoding, font metrics, measuring, line
 * breaking, alignment, best fit, the Text component and the glyph atlas. Expected positions and
 * widths are mostly computed from the font's own metrics or from measured words, so few numbers
 * depend on the exact font. Breaking and layout work on decoded code points, and the helpers here
 * turn the resulting ranges back into strings for comparison. The atlas tests look at the stored
 * pixels directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiFixture.h"

namespace {

using Platform::Font;
using Platform::FontStyle;
using Platform::Rect;
using Platform::TextAnchor;
using Platform::TextLayout;
using Platform::TextStyle;

// Encodes code points as UTF-8, choosing one to four bytes by value. U+0436 takes two: 0xC0 | 0x10
// = 0xD0, then 0x80 | 0x36 = 0xB6. It does not check for surrogates or values past U+10FFFF, so it
// expects decoded text.
std::string Utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The lines a text breaks into, as text.
std::vector<std::string> Lines(const std::string& text, float width, float size = 44.0f,
                               FontStyle style = FontStyle::Normal) {
    const std::u32string codepoints = TextLayout::DecodeUtf8(text);
    std::vector<std::string> out;
    // Each line is a half-open range of code point indices, not byte offsets, so it has to be cut
    // from the decoded string. Cutting the UTF-8 input at these indices would split Cyrillic
    // letters.
    for (const auto& line : TextLayout::BreakLines(Font::Get(style), size, codepoints, width))
        out.push_back(Utf8(std::u32string_view(codepoints).substr(line.begin, line.end - line.begin)));
    return out;
}

// Measures without wrapping, so the result is the full width of a one-line text.
float Width(const std::string& text, float size = 44.0f) {
    return TextLayout::Measure(text, TextStyle{FontStyle::Normal, size, TextAnchor::UpperLeft, false, 1.0f})
        .x;
}

// Every byte that is not part of a valid sequence becomes its own U+FFFD. The truncated pair E2 82
// therefore gives two replacements, not one, and the surrogate ED A0 80 gives three. Decoding
// resumes at the following byte, so the z after the stray byte survives.
TEST(TextUtf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"ASCII, Cyrillic, euro sign, emoji", "A\xD0\xB6\xE2\x82\xAC\xF0\x9F\x98\x80",
         U"A\u0436\u20AC\U0001F600"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"UTF-16 surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"cut short at the end", "ok\xE2\x82", U"ok\uFFFD\uFFFD"},
        {"stray continuation byte", "a\x80z", U"a\uFFFDz"},
        {"past Unicode", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextLayout::DecodeUtf8(c.bytes), c.expected);
    }
}

TEST(TextFont, HasLatinAndCyrillicInBothStyles) {
    for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
        const Font& font = Font::Get(style);
        SCOPED_TRACE(font.name());
        for (char32_t c : std::u32string(U"AzЖжЯяЁёЩщ0?"))
            EXPECT_NE(font.GlyphIndex(c), 0) << static_cast<int>(c);
        // Index 0 stands for a character the font lacks, so the loop above requires a nonzero
        // index for each letter.
        EXPECT_EQ(font.GlyphIndex(0xE000), 0);  // private use: the missing-glyph box
        EXPECT_GT(font.ascent(), 0);
        // The descent is a negative distance below the baseline, so line height is computed as
        // ascent minus descent throughout these tests.
        EXPECT_LT(font.descent(), 0);
    }
    EXPECT_NE(&Font::Get(FontStyle::Normal), &Font::Get(FontStyle::Bold));
    // Bold is wider.
    const Font& regular = Font::Get(FontStyle::Normal);
    const Font& bold = Font::Get(FontStyle::Bold);
    EXPECT_GT(bold.Advance(bold.GlyphIndex(U'Ж')), regular.Advance(regular.GlyphIndex(U'Ж')));
}

TEST(TextMeasure, WidthFollowsSizeAndIgnoresTrailingSpaces) {
    const float at44 = Width("Уровень 7");
    EXPECT_GT(at44, 0.0f);
    // Width scales linearly with size, so no rounding to whole pixels takes place between glyphs.
    EXPECT_NEAR(Width("Уровень 7", 88.0f), 2.0f * at44, 1e-3f);
    EXPECT_FLOAT_EQ(Width("abc   "), Width("abc"));
    EXPECT_GT(Width("  abc"), Width("abc"));
    const Font& font = Font::Get(FontStyle::Normal);
    // Three equal letters measure exactly three advances, converted from font units by Scale.
    EXPECT_NEAR(Width("ЖЖЖ"), 3.0f * font.Advance(font.GlyphIndex(U'Ж')) * font.Scale(44.0f), 1e-3f);
    // Heights: one line is the font's ascent to descent; each more adds a line height.
    const TextStyle style;
    // The default style has to mean size 44 and line spacing 1, since the expected heights below
    // are worked out with those values.
    const float one = TextLayout::Measure("x", style).y;
    EXPECT_NEAR(one, (font.ascent() - font.descent()) * font.Scale(44.0f), 1e-3f);
    // Three lines minus the height of one leaves two line heights.
    EXPECT_NEAR(TextLayout::Measure("x\ny\nz", style).y - one,
                2.0f * TextLayout::LineHeight(font, 44.0f, 1.0f), 1e-3f);
    EXPECT_EQ(TextLayout::Measure("", style), glm::vec2(0.0f));
}

TEST(TextWrap, BreaksAtWordBoundariesInLatinAndCyrillic) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    const std::string fox = "the quick brown fox jumps";
    const std::string eat = "съешь же ещё этих мягких булок";
    // Wrap widths are built from measured words, with 1 added where float noise could push a word
    // over. The case with exactly one word's width has no such slack, so a line that just fills
    // the width has to be accepted. A width of 0 turns wrapping off.
    const Case cases[] = {
        {"no wrap width", fox, 0.0f, {fox}},
        {"wide enough", fox, Width(fox) + 1, {fox}},
        {"two words a line",
         fox,
         std::max(Width("the quick"), Width("brown fox")) + 1,
         {"the quick", "brown fox", "jumps"}},
        {"exactly one word's width", "aaa aaa", Width("aaa"), {"aaa", "aaa"}},
        {"Cyrillic",
         eat,
         std::max(Width("съешь же ещё"), Width("этих мягких")) + 1,
         {"съешь же ещё", "этих мягких", "булок"}},
        {"newlines kept, empty lines too", "a\n\nb", 1000.0f, {"a", "", "b"}},
        {"spaces between lines dropped", "aaa     aaa", Width("aaa") + 1, {"aaa", "aaa"}},
        {"a word wider than the line is split",
         "Неопределённость",
         Width("Неопре") + 1,
         {"Неопре", "делённо", "сть"}},
        {"leading spaces kept", "  ab", 1000.0f, {"  ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = Lines(c.text, c.width);
        // The name is turned into a string because comparing two char pointers would compare
        // addresses. For this case the lines in the table are not compared.
        if (std::string(c.name) == "a word wider than the line is split") {
            // Where the split falls depends on glyph widths; what matters is that it fits and loses nothing.
            std::string joined;
            for (const auto& l : lines) {
                EXPECT_LE(Width(l), c.width) << l;
                joined += l;
            }
            EXPECT_EQ(joined, c.text);
            // Without this check an unsplit word would be caught only by the width test above.
            EXPECT_GE(lines.size(), 2u);
            continue;
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(TextLayoutAlignment, NineWaysInTheRect) {
    const Rect rect{100, 200, 1000, 500};
    const Font& font = Font::Get(FontStyle::Normal);
    const float s = font.Scale(44.0f);
    const float w = Width("Play");
    const float h = (font.ascent() - font.descent()) * s;
    // The rectangle runs from 100 to 1100 across. A text 100 wide would start at 100, 550 or 1000.
    const float left = 100, center = 100 + (1000 - w) / 2, right = 1100 - w;
    // Baselines are found from the top of the line by subtracting the ascent. That top is 700 for
    // the upper row, 450 plus half the text height for the middle, and 200 plus the text height
    // for the lower row.
    const float top = 700 - font.ascent() * s, middle = 450 + h / 2 - font.ascent() * s,
                bottom = 200 + h - font.ascent() * s;
    struct Case {
        TextAnchor anchor;
        float x, baseline;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, left, top},         {TextAnchor::UpperCenter, center, top},
        {TextAnchor::UpperRight, right, top},       {TextAnchor::MiddleLeft, left, middle},
        {TextAnchor::MiddleCenter, center, middle}, {TextAnchor::MiddleRight, right, middle},
        {TextAnchor::LowerLeft, left, bottom},      {TextAnchor::LowerCenter, center, bottom},
        {TextAnchor::LowerRight, right, bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const auto laid =
            TextLayout::Layout("Play", TextStyle{FontStyle::Normal, 44.0f, c.anchor, true, 1.0f}, rect);
        ASSERT_EQ(laid.lines.size(), 1u);
        EXPECT_NEAR(laid.lines[0].left, c.x, 1e-3f);
        EXPECT_NEAR(laid.lines[0].baseline, c.baseline, 1e-3f);
        EXPECT_NEAR(laid.glyphs[0].pen.x, c.x, 1e-3f);
        EXPECT_TRUE(laid.fits);
    }
    // Centred lines each centre on their own width.
    const auto two = TextLayout::Layout(
        "a\nwide line", TextStyle{FontStyle::Normal, 44.0f, TextAnchor::UpperCenter, true, 1.0f}, rect);
    ASSERT_EQ(two.lines.size(), 2u);
    // Both lines have to be centred on 100 + 1000 / 2 = 600. If the block were centred as a whole,
    // the short line would miss it.
    EXPECT_NEAR(two.lines[0].left + two.lines[0].width / 2, 600, 1e-3f);
    EXPECT_NEAR(two.lines[1].left + two.lines[1].width / 2, 600, 1e-3f);
}

// The exact size depends on the font, so the test checks the property instead: the chosen size
// fits and one unit more does not. The two ends of the range need separate treatment.
TEST(TextBestFit, PicksTheLargestSizeThatFits) {
    struct Case {
        const char* name;
        std::string text;
        Rect rect;
        float minSize, maxSize;
    };
    const Case cases[] = {
        {"a title in a narrow box", "Уровень пройден!", {0, 0, 500, 200}, 20, 200},
        {"wrapping paragraph",
         "Place the jumper where the walkers fall into the water",
         {0, 0, 600, 300},
         10,
         120},
        {"room to spare: the maximum", "OK", {0, 0, 1000, 1000}, 20, 90},
        {"nothing fits: the minimum", "Nope", {0, 0, 10, 10}, 30, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextStyle style{FontStyle::Bold, 44.0f, TextAnchor::MiddleCenter, true, 1.0f};
        const float size = TextLayout::BestFitSize(c.text, style, c.rect, c.minSize, c.maxSize);
        ASSERT_GE(size, c.minSize);
        ASSERT_LE(size, c.maxSize);
        TextStyle at = style;
        // Only the size is replaced, so the check lays the text out with the same style the search
        // was given.
        at.fontSize = size;
        const bool fits = TextLayout::Layout(c.text, at, c.rect).fits;
        // The minimum is returned even when it does not fit, as in the 10x10 box, so fitting is
        // required only above it.
        if (size > c.minSize) {
            EXPECT_TRUE(fits);
        }
        // At the maximum a larger size may well fit, as it does for the short text in the
        // 1000x1000 box, so there is nothing to check.
        if (size < c.maxSize) {
            at.fontSize = size + 1;
            EXPECT_FALSE(TextLayout::Layout(c.text, at, c.rect).fits) << "size " << size + 1 << " fits too";
        }
    }
}

class TextComponentTest : public UiTest::UiFixture {};

TEST_F(TextComponentTest, BestFitShrinksToItsRectAndMeasuresAtItsOwnSize) {
    Build(UiTest::ScreenCanvas(UiTest::Node(
        "Title", R"("sizeDelta": [400, 120])",
        R"({"type": "Text", "text": "Уровень пройден", "fontSize": 90, "bestFit": true, "minSize": 30,
            "maxSize": 90, "fontStyle": "Bold"})")));
    auto* text = engine().AllGameObjects()[1]->GetComponent<Platform::Text>();
    // The rectangle has to be laid out before the resolved size is read, because best fit depends
    // on it.
    ui().UpdateLayout();
    const float size = text->resolvedFontSize();
    EXPECT_LT(size, 90.0f);
    EXPECT_GE(size, 30.0f);
    EXPECT_LE(text->Layout().size.x, 400.0f + 0.01f);
    EXPECT_TRUE(text->Layout().fits);
    // Preferred sizes are at the authored size, unwrapped for the width.
    EXPECT_NEAR(text->preferredWidth(),
                TextLayout::Measure("Уровень пройден",
                                    TextStyle{FontStyle::Bold, 90.0f, TextAnchor::UpperLeft, false, 1})
                    .x,
                1e-3f);
    text->SetText("Да");
    // Read straight after SetText without another layout pass, so a size kept from the longer text
    // would fail here.
    EXPECT_EQ(text->resolvedFontSize(), 90.0f);  // short enough for the largest size
}

TEST(GlyphAtlasTest, CyrillicGlyphsHaveInkOfTheirOwn) {
    Platform::GlyphAtlas atlas;
    const Font& font = Font::Get(FontStyle::Normal);
    auto ink = [&](const Platform::GlyphAtlas::Glyph& g) {
        // Pixels inside the outline (field above the edge value), and a fingerprint of where they are.
        int inside = 0;
        std::vector<bool> mask;
        for (int y = 0; y < g.size.y; ++y) {
            for (int x = 0; x < g.size.x; ++x) {
                // Index of the pixel's fourth byte, the alpha channel, where the atlas keeps the
                // distance field.
                const std::size_t i = (static_cast<std::size_t>(g.position.y + y) * atlas.texture().width +
                                       (g.position.x + x)) *
                                          4 +
                                      3;
                const bool in = atlas.texture().pixels[i] > 128;
                inside += in ? 1 : 0;
                mask.push_back(in);
            }
        }
        return std::make_pair(inside, mask);
    };
    // Index 0 is the missing-glyph box. Its mask is the reference that the real letters have to
    // differ from.
    const auto missing = ink(atlas.Get(font, 0));
    for (char32_t c : std::u32string(U"ЖяЁщA")) {
        SCOPED_TRACE(static_cast<int>(c));
        const auto& glyph = atlas.Get(font, font.GlyphIndex(c));
        ASSERT_TRUE(glyph.hasInk);
        const auto found = ink(glyph);
        EXPECT_GT(found.first, 40);
        EXPECT_NE(found.second, missing.second);  // not the missing-glyph box
    }
    EXPECT_FALSE(atlas.Get(font, font.GlyphIndex(U' ')).hasInk);
    // The same glyph is packed once; another style is another glyph.
    const std::size_t count = atlas.glyphCount();
    atlas.Get(font, font.GlyphIndex(U'Ж'));
    EXPECT_EQ(atlas.glyphCount(), count);
    // The index is the same as before and only the font changes, so the extra entry shows that the
    // font is part of what identifies a packed glyph.
    atlas.Get(Font::Get(FontStyle::Bold), font.GlyphIndex(U'Ж'));
    EXPECT_EQ(atlas.glyphCount(), count + 1);
}

TEST(GlyphAtlasTest, GrowsDownwardsKeepingPackedGlyphs) {
    Platform::GlyphAtlas atlas;
    const Font& font = Font::Get(FontStyle::Bold);
    const auto first = atlas.Get(font, font.GlyphIndex(U'Ж'));
    const std::uint32_t version = atlas.texture().version;
    // Copies a glyph's bytes out row by row, looking the texture up on each call. Iterators kept
    // from before the atlas grew could point into freed memory.
    auto pixelsOf = [&](const Platform::GlyphAtlas::Glyph& g) {
        std::vector<std::uint8_t> out;
        for (int y = 0; y < g.size.y; ++y) {
            const auto row = atlas.texture().pixels.begin() +
                             ((g.position.y + y) * atlas.texture().width + g.position.x) * 4;
            out.insert(out.end(), row, row + g.size.x * 4);
        }
        return out;
    };
    // Has to be taken before the loops below, which fill the atlas until it grows.
    const std::vector<std::uint8_t> before = pixelsOf(first);
    // The two loops ask for 64 Cyrillic letters and 94 ASCII characters, enough to outgrow the
    // initial height.
    for (char32_t c = 0x410; c < 0x450; ++c) atlas.Get(font, font.GlyphIndex(c));  // А..я
    for (char32_t c = 0x21; c < 0x7F; ++c) atlas.Get(font, font.GlyphIndex(c));
    EXPECT_GT(atlas.texture().height, Platform::GlyphAtlas::kInitialHeight);
    EXPECT_EQ(atlas.texture().pixels.size(),
              static_cast<std::size_t>(atlas.texture().width) * atlas.texture().height * 4);
    // The version goes up when the contents change, so a holder of the texture can tell that its
    // copy is out of date.
    EXPECT_GT(atlas.texture().version, version);
    EXPECT_EQ(pixelsOf(atlas.Get(font, font.GlyphIndex(U'Ж'))), before);
}

}  // namespace
