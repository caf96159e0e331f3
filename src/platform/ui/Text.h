#pragma once

#include <optional>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace Platform {

/// A label: UTF-8 text in DejaVu Sans (or Bold) drawn from the UI's distance-field glyph atlas, so it is
/// sharp at any size and scale. `fontSize` is the em size in canvas units (reference pixels). The text
/// wraps at word boundaries when `wrap` is on, sits in its rect by `alignment`, and with `bestFit` takes
/// the largest whole size from `minSize` to `maxSize` at which it fits its rect. Texts take no pointer
/// hits unless `raycastTarget` is set, so a label on a button leaves the press to the button.
class Text final : public Graphic {
public:
    PLATFORM_TYPE(Text)

    Text() : Graphic(false) {}

    void Reflect(Fields& fields) override;

    const std::string& text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float fontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    FontStyle fontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle style) { _fontStyle = style; }
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
    bool wrap() const { return _wrap; }
    void SetWrap(bool wrap) { _wrap = wrap; }
    bool bestFit() const { return _bestFit; }
    void SetBestFit(bool bestFit) { _bestFit = bestFit; }
    float minSize() const { return _minSize; }
    void SetMinSize(float size) { _minSize = size; }
    float maxSize() const { return _maxSize; }
    void SetMaxSize(float size) { _maxSize = size; }
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing) { _lineSpacing = spacing; }

    /// The style at `fontSize`.
    TextStyle style() const;
    /// The text set in its laid-out rect (best fit applied); kept until the text, style or rect change.
    const TextLayoutResult& Layout();
    /// The size it is drawn at: `fontSize`, or what best fit chose for the rect.
    float resolvedFontSize() { return Layout().fontSize; }
    /// The width of its longest line, unwrapped, at `fontSize`.
    float preferredWidth() const;
    /// Its height at `fontSize`, wrapped to its rect's width when it wraps.
    float preferredHeight();
    /// Its height at `fontSize` when wrapped to `width`.
    float PreferredHeightFor(float width) const;

    float PreferredSize(int axis, float width) override;
    void PrepareDraw(const Rect& rect, UiSystem& ui) override;
    void Populate(UiMeshBuilder& mesh, const Rect& rect, UiSystem& ui) override;

private:
    const TextLayoutResult& LayoutIn(const Rect& rect);

    std::string _text;
    float _fontSize = 44.0f;
    FontStyle _fontStyle = FontStyle::Normal;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrap = true;
    bool _bestFit = false;
    float _minSize = 20.0f;
    float _maxSize = 120.0f;
    float _lineSpacing = 1.0f;

    struct CacheKey {
        std::string text;
        float fontSize, minSize, maxSize, lineSpacing;
        FontStyle fontStyle;
        TextAnchor alignment;
        bool wrap, bestFit;
        Rect rect;
        friend bool operator==(const CacheKey&, const CacheKey&) = default;
    };
    std::optional<CacheKey> _cacheKey;
    TextLayoutResult _cached;
};

}  // namespace Platform
