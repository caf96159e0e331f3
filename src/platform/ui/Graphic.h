#pragma once

#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace Platform {

class RectTransform;
class UiMeshBuilder;
class UiSystem;

/// Something a canvas draws in its element's rect: an `Image` or a `Text`. Drawn while it is enabled and
/// its object is active; with `raycastTarget` it also takes pointer hits (a press on it is the UI's and
/// never reaches the world).
class Graphic : public Component {
public:
    /// What a reference to any graphic is called in errors.
    static constexpr std::string_view StaticTypeName() { return "Graphic"; }

    void Reflect(Fields& fields) override;

    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }

    /// A run-time multiplier of `color` (a button's pressed and disabled looks), kept apart so code that
    /// sets the colour and a button that tints it never overwrite each other.
    const Color& tint() const { return _tint; }
    void SetTint(const Color& tint) { _tint = tint; }
    /// `color` times `tint`.
    Color DrawColor() const;

    RectTransform* rectTransform() const;

    /// The size this graphic would like in a layout (a sprite's pixels, a text's extent); 0 when it has
    /// no preference. Axis 0 is the width, 1 the height; for the height, `width` is the width it will
    /// get (below 0: its current one).
    virtual float PreferredSize(int axis, float width) { return 0.0f; }

    /// Before any graphic of the frame is populated: load what drawing needs (a text's glyphs), so shared
    /// textures have their final size when the first triangles are written.
    virtual void PrepareDraw(const Rect& rect, UiSystem& ui) {}
    /// Appends its triangles for the laid-out `rect` (in the element's space, relative to its pivot).
    virtual void Populate(UiMeshBuilder& mesh, const Rect& rect, UiSystem& ui) = 0;

protected:
    explicit Graphic(bool raycastTargetByDefault) : _raycastTarget(raycastTargetByDefault) {}

    Color _color;
    bool _raycastTarget;
    Color _tint;
};

}  // namespace Platform
