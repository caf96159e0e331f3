#pragma once

#include <vector>

#include "platform/scene/Color.h"
#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiOperations.h"

namespace Platform {

/// A pressable control. A finger that touches down on it raises the press (`onPress`, then `Pressed`);
/// lifting it over the button raises the click (`onClick`, then `Clicked`); sliding off and lifting
/// clicks nothing. While pressed the button shrinks to `pressedScale` and springs back with a little
/// overshoot when let go, and its `targetGraphic` (its own graphic unless set) is tinted `pressedColor`;
/// while not interactable it takes presses but does nothing and is tinted `disabledColor`. The
/// animation runs on unscaled time, so buttons answer while the game is paused.
///
/// Authored: `"onClick": [{"target": "#root/UILevelRoot", "method": "StartButtonPressed"}]`, the
/// operations registered with `UiOperations::Register`. Code subscribes to `Clicked` and `Pressed`.
class Button final : public Selectable {
public:
    PLATFORM_TYPE(Button)

    /// Raised on a press, after the authored `onPress` calls.
    Event<> Pressed;
    /// Raised on a click, after the authored `onClick` calls.
    Event<> Clicked;

    void Reflect(Fields& fields) override;

    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { _targetGraphic = graphic; }
    float pressedScale() const { return _pressedScale; }
    void SetPressedScale(float scale) { _pressedScale = scale; }
    std::vector<UiCall>& onPress() { return _onPress; }
    std::vector<UiCall>& onClick() { return _onClick; }

    /// The current drawing scale of the press animation (1 at rest).
    float visualScale() const override { return _scale; }

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerDrag(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerCancel() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnInteractableChanged() override;

private:
    void ApplyTint();
    /// The tint for the current state.
    Color StateColor() const;

    Ref<Graphic> _targetGraphic;
    float _pressedScale = 0.92f;
    Color _normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color _pressedColor{0.88f, 0.88f, 0.88f, 1.0f};
    Color _disabledColor{0.6f, 0.6f, 0.6f, 0.7f};
    std::vector<UiCall> _onPress;
    std::vector<UiCall> _onClick;

    bool _pointerOver = false;  // the pressing finger is over the button
    float _scale = 1.0f;
    float _scaleVelocity = 0.0f;
};

}  // namespace Platform
