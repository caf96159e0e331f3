/*
 * Keeps a number within a range, mirrors it in the anchors of a fill and a handle, and lets a
 * finger drag it. A pointer position becomes a fraction of the fill area, the fraction becomes a
 * value, and `SetValue` clamps it, redraws and raises the event. Setters that can alter the
 * picture without altering the value refresh the visuals themselves.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void Slider::Reflect(Fields& f) {
    Selectable::Reflect(f);
    f("fillRect", _fillRect)("handleRect", _handleRect)("direction", _direction)("minValue", _minValue)(
        "maxValue", _maxValue)("wholeNumbers", _wholeNumbers)("value", _value);
}

float Slider::Clamped(float value) const {
    // NaN would pass through `std::clamp` and never compare equal to the stored value, so it
    // becomes the minimum.
    if (std::isnan(value)) value = _minValue;
    // `std::clamp` needs ordered bounds, and the minimum may be set above the maximum.
    const float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
    value = std::clamp(value, lo, hi);
    return _wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
    const float clamped = Clamped(value);
    if (clamped == _value) return;
    _value = clamped;
    UpdateVisuals();
    ValueChanged.Invoke(_value);
}

void Slider::SetMinValue(float value) {
    _minValue = value;
    SetValue(_value);
    // `SetValue` returns early when the value still fits, yet the fraction has moved: 0.5 in 0 to
    // 1 is half, in -1 to 1 it is 0.75.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    _maxValue = value;
    SetValue(_value);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    SetValue(_value);
}

void Slider::SetDirection(SliderDirection direction) {
    _direction = direction;
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (_maxValue == _minValue) return 0.0f;
    return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(_minValue + (_maxValue - _minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::OnEnable() {
    // Written directly rather than through `SetValue`, so enabling raises no `ValueChanged`.
    _value = Clamped(_value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool horizontal =
        _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft;
    const bool reversed =
        _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = _fillRect.Get()) {
        glm::vec2 lo{0.0f}, hi{1.0f};
        if (reversed) {
            // At a fraction of 0.3 the fill spans 0.7 to 1 when reversed, else 0 to 0.3; the other
            // axis stays stretched.
            lo[axis] = 1.0f - n;
        } else {
            hi[axis] = n;
        }
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = _handleRect.Get()) {
        glm::vec2 lo{0.0f}, hi{1.0f};
        lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::FollowPointer(const PointerEvent& event) {
    // The value follows the finger across the fill's parent (the area the fill can cover), else the
    // slider's own rect.
    RectTransform* area = nullptr;
    if (RectTransform* fill = _fillRect.Get()) {
        // The fill's own rect changes with the value, so measuring against it would feed the
        // result back into the next drag.
        if (Transform* parent = fill->transform().parent())
            area = parent->gameObject().GetComponent<RectTransform>();
    }
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    UiSystem& ui = Engine::Current().System<UiSystem>();
    const auto local = ui.ScreenToLocal(*area, event.screenPosition);
    if (!local) return;
    const Rect& r = area->rect();
    const bool horizontal =
        _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft;
    const bool reversed =
        _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    const float extent = horizontal ? r.width : r.height;
    if (!(extent > 0.0f)) return;
    // In a rect from -100 to 100, a local x of -50 gives 0.25, or 0.75 once reversed. A finger
    // past either end is clamped by `SetNormalizedValue`.
    float t = horizontal ? (local->x - r.xMin()) / extent : (local->y - r.yMin()) / extent;
    if (reversed) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    FollowPointer(event);
}

void Slider::OnPointerDrag(const PointerEvent& event) {
    FollowPointer(event);
}

}  // namespace Platform
