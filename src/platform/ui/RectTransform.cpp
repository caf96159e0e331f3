/*
 * Works out where an element lies from its anchors, pivot and size, and hands out the results of
 * the layout pass. The `Place` overloads are plain arithmetic on their inputs and store nothing.
 * The laid-out getters and the two world-space methods instead read `_rect`, `_localToCanvas` and
 * `_canvas`, so each calls `EnsureLaidOut` first.
 */
#include "platform/ui/RectTransform.h"

#include "platform/data/OptionalCodec.h"
#include "platform/data/Reflect.h"
#include "platform/loop/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void RectTransform::Reflect(Fields& f) {
    f("anchorMin", _anchorMin)("anchorMax", _anchorMax)("pivot", _pivot)("sizeDelta", _sizeDelta)(
        "anchoredPosition", _anchoredPosition)("landscape", _landscape);
}

void RectTransform::Landscape::Reflect(Fields& f) {
    f("anchorMin", anchorMin)("anchorMax", anchorMax)("pivot", pivot)("sizeDelta", sizeDelta)(
        "anchoredPosition", anchoredPosition);
}

// Each landscape value falls back to its portrait one separately, so a template may override the
// pivot alone.
RectTransform::Placement RectTransform::Place(const Rect& parent, bool landscape) const {
    if (!landscape) return Place(parent, _anchorMin, _anchorMax, _pivot, _sizeDelta, _anchoredPosition);
    const Landscape& l = _landscape;
    return Place(parent, l.anchorMin.value_or(_anchorMin), l.anchorMax.value_or(_anchorMax),
                 l.pivot.value_or(_pivot), l.sizeDelta.value_or(_sizeDelta),
                 l.anchoredPosition.value_or(_anchoredPosition));
}

// On one axis, a parent from -100 to 100 with anchors 0 and 1, pivot 0.5 and `sizeDelta` -20 gives
// `lo` -100, `hi` 100 and size 180. The pivot lands at 0 and the local rect runs from -90 to 90,
// 10 inside each edge.
RectTransform::Placement RectTransform::Place(const Rect& parent, const glm::vec2& anchorMin,
                                              const glm::vec2& anchorMax, const glm::vec2& pivot,
                                              const glm::vec2& sizeDelta, const glm::vec2& anchoredPosition) {
    const glm::vec2 lo = parent.min() + parent.size() * anchorMin;
    const glm::vec2 hi = parent.min() + parent.size() * anchorMax;
    const glm::vec2 size = hi - lo + sizeDelta;
    Placement p;
    p.pivotInParent = lo + (hi - lo) * pivot + anchoredPosition;
    p.local = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return p;
}

// Without a current engine nothing is laid out, and the callers return what the fields already
// hold.
void RectTransform::EnsureLaidOut() {
    if (!Engine::HasCurrent()) return;
    Engine::Current().System<UiSystem>().EnsureLayout();
}

const Rect& RectTransform::rect() {
    EnsureLaidOut();
    return _rect;
}

const glm::mat3& RectTransform::localToCanvas() {
    EnsureLaidOut();
    return _localToCanvas;
}

Canvas* RectTransform::canvas() {
    EnsureLaidOut();
    return _canvas.Get();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() {
    EnsureLaidOut();
    const glm::vec2 local[4] = {{_rect.xMin(), _rect.yMin()},
                                {_rect.xMin(), _rect.yMax()},
                                {_rect.xMax(), _rect.yMax()},
                                {_rect.xMax(), _rect.yMin()}};
    // Under no canvas the identity leaves the corners in the coordinates `_localToCanvas` gives.
    const glm::mat4 toWorld = _canvas ? _canvas->CanvasToWorld() : glm::mat4(1.0f);
    std::array<glm::vec3, 4> out;
    for (int i = 0; i < 4; ++i) {
        // The third component of 1 makes the 3x3 matrix apply its translation.
        const glm::vec3 c = _localToCanvas * glm::vec3(local[i], 1.0f);
        out[static_cast<std::size_t>(i)] = glm::vec3(toWorld * glm::vec4(c.x, c.y, 0.0f, 1.0f));
    }
    return out;
}

glm::vec3 RectTransform::WorldPosition() {
    EnsureLaidOut();
    const glm::mat4 toWorld = _canvas ? _canvas->CanvasToWorld() : glm::mat4(1.0f);
    const glm::vec3 c = _localToCanvas * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::vec3(toWorld * glm::vec4(c.x, c.y, 0.0f, 1.0f));
}

}  // namespace Platform
