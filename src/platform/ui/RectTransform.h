#pragma once

#include <array>
#include <optional>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Rect.h"

namespace Platform {

class Canvas;

/// Where a UI element sits inside its parent's rect, in the canvas's units (reference pixels on a screen
/// canvas). The anchors are fractions of the parent rect (0,0 bottom left, 1,1 top right); `sizeDelta` is
/// the element's size beyond the distance between its anchors; `anchoredPosition` is where its `pivot`
/// sits relative to the anchors' point. An object of a canvas without a RectTransform fills its parent.
///
/// The object's `Transform` stays the element's own motion on top of the layout: its local position
/// moves the element, its local rotation (about z) turns it and its local scale scales it, all about the
/// pivot, so transform tweens animate UI as they animate anything else. The layout never writes it.
///
/// A screen held in landscape (wider than tall) can place an element elsewhere: `landscape` holds the
/// values that differ there, each one over its portrait value, so one template serves both ways round.
///
/// The laid-out values (`rect`, `localToCanvas`, corners) come from the UI's latest layout pass, which
/// runs at least once a frame and whenever one of them is read in a frame that has not laid out yet.
class RectTransform final : public Component {
public:
    PLATFORM_TYPE(RectTransform)

    /// The values an element takes on a landscape screen; those left out are the portrait ones.
    struct Landscape {
        std::optional<glm::vec2> anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        void Reflect(Fields& fields);
    };

    void Reflect(Fields& fields) override;

    const glm::vec2& anchorMin() const { return _anchorMin; }
    const glm::vec2& anchorMax() const { return _anchorMax; }
    const glm::vec2& pivot() const { return _pivot; }
    const glm::vec2& sizeDelta() const { return _sizeDelta; }
    const glm::vec2& anchoredPosition() const { return _anchoredPosition; }
    void SetAnchorMin(const glm::vec2& v) { _anchorMin = v; }
    void SetAnchorMax(const glm::vec2& v) { _anchorMax = v; }
    void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
        _anchorMin = min;
        _anchorMax = max;
    }
    void SetPivot(const glm::vec2& v) { _pivot = v; }
    void SetSizeDelta(const glm::vec2& v) { _sizeDelta = v; }
    void SetAnchoredPosition(const glm::vec2& v) { _anchoredPosition = v; }
    const Landscape& landscape() const { return _landscape; }
    void SetLandscape(const Landscape& values) { _landscape = values; }

    /// The laid-out rect relative to the pivot, in this element's own units (before its transform's
    /// scale and rotation).
    const Rect& rect();
    /// This element's space (origin at its pivot) to its canvas's space: screen pixels for a screen
    /// canvas, the canvas plane for a world canvas.
    const glm::mat3& localToCanvas();
    /// Corners in the world: pixels (z 0) on a screen canvas, world positions on a world canvas. Order:
    /// bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> GetWorldCorners();
    /// The pivot in the world, as the corners.
    glm::vec3 WorldPosition();
    /// The root canvas this element was laid out under; null when it is under none.
    Canvas* canvas();

    /// The layout rule: for a parent rect (relative to the parent's pivot) gives the element's rect
    /// relative to its own pivot and where that pivot sits in the parent's space.
    struct Placement {
        Rect local;
        glm::vec2 pivotInParent{0.0f};
    };
    static Placement Place(const Rect& parent, const glm::vec2& anchorMin, const glm::vec2& anchorMax,
                           const glm::vec2& pivot, const glm::vec2& sizeDelta,
                           const glm::vec2& anchoredPosition);
    /// This element's placement, with its landscape values on a landscape screen.
    Placement Place(const Rect& parent, bool landscape = false) const;

private:
    friend class UiSystem;
    void EnsureLaidOut();

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _sizeDelta{100.0f};
    glm::vec2 _anchoredPosition{0.0f};
    Landscape _landscape;

    // Written by the layout pass.
    Rect _rect;
    glm::mat3 _localToCanvas{1.0f};
    Ref<Canvas> _canvas;
};

}  // namespace Platform
