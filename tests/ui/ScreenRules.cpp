/*
 * Measures a laid-out UI against phone layout rules and reports breaches as test failures. The
 * overload taking several subtrees does the work; the one taking a single subtree wraps it. It
 * first gathers the active objects, then checks each drawn element or control by itself and keeps
 * the rectangles of texts and pressable controls. The pairwise distance and overlap checks and the
 * lower-third lookup run on those kept lists, so they depend on the first pass. Positions are in
 * window pixels with y growing upwards; the canvas scale converts them to reference units.
 */
#include "ui/ScreenRules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Walkers::Test {

const PhoneShape kPhoneShapes[4] = {
    {"9:16", 1080, 1920}, {"9:16 small", 540, 960}, {"9:19.5", 1080, 2340}, {"3:4", 1536, 2048}};
const PhoneShape kLandscapeShapes[4] = {
    {"16:9", 1920, 1080}, {"16:9 small", 960, 540}, {"19.5:9", 2340, 1080}, {"4:3", 2048, 1536}};

float UiPixelRatio(int width, int height) {
    // The phone held upright: its short side across.
    const glm::vec2 upright(std::min(width, height), std::max(width, height));
    // On a 540x960 window the canvas scale is 0.5, so a CSS pixel takes 1.5 window pixels. A
    // 960x540 window gives the same, since the sides were swapped to upright first.
    return 3.0f * Platform::Canvas::ScaleFactorFor(upright, Platform::Canvas::kReferenceResolution,
                                                   Platform::ScreenMatchMode::Expand, 0.0f);
}

namespace {

using Platform::Rect;

Rect ScreenRect(Platform::GameObject& go) {
    const auto corners = go.GetComponent<Platform::RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 are opposite ones, which is enough for an upright rectangle; a rotated
    // element would not be measured by its true bounds.
    return Rect::MinMax(glm::vec2(corners[0]), glm::vec2(corners[2]));
}

std::string Describe(const std::string& name, const Rect& r) {
    return name + " (" + std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.width) +
           "x" + std::to_string(r.height) + ")";
}

// Code points of a UTF-8 text (the texts are checked UTF-8 when they load).
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length, and the shifted mask keeps its payload bits.
        // For the bytes C3 A9 the length is 2 and the mask 0x1F, leaving 3; the next byte adds
        // 0x29, giving 0xE9.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        // The bound on the text size keeps a sequence cut off at the end from reading past the
        // string.
        for (int k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// A character the font lacks would be drawn as its missing-glyph box.
std::string MissingGlyphs(const Platform::Text& text) {
    const Platform::Font& font = Platform::Font::Get(text.fontStyle());
    std::string missing;
    for (char32_t c : CodePoints(text.text())) {
        // Spaces and control characters such as line breaks draw nothing, so they need no glyph.
        // Index 0 is the font's missing glyph.
        if (c > U' ' && font.GlyphIndex(c) == 0)
            missing += "U+" + std::to_string(static_cast<unsigned>(c)) + " ";
    }
    return missing;
}

void Collect(Platform::Transform& t, std::vector<Platform::GameObject*>& out) {
    // An inactive object drops its whole branch, whatever its children's own flags say. Only the
    // object's own flag is read, so an inactive parent above the starting object goes unnoticed.
    if (!t.gameObject().activeSelf()) return;
    out.push_back(&t.gameObject());
    for (int i = 0; i < t.childCount(); ++i) Collect(*t.GetChild(i), out);
}

}  // namespace

void ExpectScreenRules(Platform::GameObject& subtree, int width, int height,
                       const std::vector<std::string>& lowerThird) {
    ExpectScreenRules(std::vector<Platform::GameObject*>{&subtree}, width, height, lowerThird);
}

void ExpectScreenRules(const std::vector<Platform::GameObject*>& subtrees, int width, int height,
                       const std::vector<std::string>& lowerThird) {
    // The first subtree is used just below, so an empty list has to end the check here.
    ASSERT_FALSE(subtrees.empty());
    auto* rect = subtrees.front()->GetComponent<Platform::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // The first subtree's canvas supplies the scale for all of them, so subtrees passed together
    // must share the same canvas scaling.
    const float scale = rect->canvas()->ScaleFactorFor({width, height});
    // 132 window pixels at 1080x1920 and 66 at 540x960.
    const float minTarget = 44.0f * UiPixelRatio(width, height);  // window pixels
    std::vector<Platform::GameObject*> objects;
    for (Platform::GameObject* subtree : subtrees) Collect(subtree->transform(), objects);
    std::vector<std::pair<std::string, Rect>> controls;
    std::vector<std::pair<std::string, Rect>> texts;
    for (Platform::GameObject* go : objects) {
        auto* graphic = go->GetComponent<Platform::Graphic>();
        auto* control = go->GetComponent<Platform::Selectable>();
        // Objects with neither a graphic nor a control are plain containers and may reach beyond
        // the limits.
        if ((!graphic && !control) || go->name() == "Background") continue;
        const Rect r = ScreenRect(*go);
        SCOPED_TRACE(Describe(go->name(), r));
        EXPECT_GE(r.xMin(), -0.01f);
        EXPECT_LE(r.xMax(), width + 0.01f);
        // On a 1920 pixel high screen the allowed band runs from 57.6 to 1824. The 0.01 absorbs
        // float rounding.
        EXPECT_GE(r.yMin(), 0.03f * height - 0.01f);
        EXPECT_LE(r.yMax(), 0.95f * height + 0.01f);
        if (auto* text = go->GetComponent<Platform::Text>(); text && !text->text().empty()) {
            EXPECT_GE(text->resolvedFontSize(), 44.0f);
            EXPECT_TRUE(text->Layout().fits) << '"' << text->text() << '"';
            EXPECT_EQ(MissingGlyphs(*text), "") << '"' << text->text() << '"';
            texts.emplace_back(go->name(), r);
        }
        // A disabled control still has to be on screen, but it is held to no touch size or spacing
        // and cannot satisfy the lower-third list.
        if (control && control->IsInteractable()) {
            EXPECT_GE(r.width, minTarget - 0.01f);
            EXPECT_GE(r.height, minTarget - 0.01f);
            controls.emplace_back(go->name(), r);
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Rect& a = controls[i].second;
            const Rect& b = controls[j].second;
            // A gap is negative when the two overlap on that axis, and the larger of the two
            // decides. Buttons side by side at the same height, 30 pixels apart, give gapX 30 and
            // a negative gapY, so 30 counts: enough at scale 1. Controls that overlap on both axes
            // fail.
            const float gapX = std::max(a.xMin() - b.xMax(), b.xMin() - a.xMax());
            const float gapY = std::max(a.yMin() - b.yMax(), b.yMin() - a.yMax());
            EXPECT_GE(std::max(gapX, gapY) / scale, 24.0f - 0.01f)
                << controls[i].first << " and " << controls[j].first << " are too close";
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Rect& a = texts[i].second;
            const Rect& b = texts[j].second;
            // Half a pixel of slack on each side lets boxes that merely touch pass. The whole text
            // boxes are compared, not the drawn letters.
            const bool overlap = a.xMin() < b.xMax() - 0.5f && b.xMin() < a.xMax() - 0.5f &&
                                 a.yMin() < b.yMax() - 0.5f && b.yMin() < a.yMax() - 0.5f;
            EXPECT_FALSE(overlap) << texts[i].first << " and " << texts[j].first << " overlap";
        }
    }
    for (const std::string& name : lowerThird) {
        auto it =
            std::find_if(controls.begin(), controls.end(), [&](const auto& c) { return c.first == name; });
        // A name that is absent, inactive or disabled fails here, so a renamed button cannot slip
        // through unchecked.
        if (it == controls.end()) {
            ADD_FAILURE() << name << " is not an active control here";
            continue;
        }
        // The button's upper edge counts, so the whole button must lie in the lower third: up to
        // 640 on a 1920 pixel high screen.
        EXPECT_LE(it->second.yMax(), height / 3.0f + 0.01f) << name << " is out of the thumb's reach";
    }
}

}  // namespace Walkers::Test
