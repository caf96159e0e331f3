#pragma once

#include <cstdint>

#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"
#include "platform/data/EnumValues.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Platform {

/// Which way a slider's fill grows.
enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

PLATFORM_ENUM_VALUES(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

/// A value from `minValue` to `maxValue` shown by `fillRect`, whose anchors the slider sets so the fill
/// covers that share of its parent (the fill area), and optionally by `handleRect`, anchored at the
/// value's point. An interactable slider follows the finger that presses it; progress bars set
/// `interactable` to false and are set from code.
class Slider final : public Selectable {
public:
    PLATFORM_TYPE(Slider)

    /// Raised with the new value whenever it changes.
    Event<float> ValueChanged;

    void Reflect(Fields& fields) override;

    float value() const { return _value; }
    /// Clamped to the range (and rounded with `wholeNumbers`); raises `ValueChanged` when it moved.
    void SetValue(float value);
    float minValue() const { return _minValue; }
    float maxValue() const { return _maxValue; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);
    SliderDirection direction() const { return _direction; }
    void SetDirection(SliderDirection direction);
    RectTransform* fillRect() const { return _fillRect.Get(); }
    void SetFillRect(RectTransform* rect) { _fillRect = rect; }
    RectTransform* handleRect() const { return _handleRect.Get(); }
    void SetHandleRect(RectTransform* rect) { _handleRect = rect; }

    /// The value as a fraction of the range, 0 to 1.
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    /// Sets the fill's and handle's anchors from the value (the layout pass calls it before placing them).
    void UpdateVisuals();

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerDrag(const PointerEvent& event) override;

protected:
    void OnEnable() override;

private:
    float Clamped(float value) const;
    void FollowPointer(const PointerEvent& event);

    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
    SliderDirection _direction = SliderDirection::LeftToRight;
    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
};

}  // namespace Platform
