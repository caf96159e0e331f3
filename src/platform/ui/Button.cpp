#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"

namespace Platform {

namespace {
// A spring a little under critical damping: the press settles in about a fifth of a second and the
// release overshoots by a few percent before settling, the "pop" players expect of a button.
constexpr float kStiffness = 900.0f;  // 1/s^2
constexpr float kDamping = 33.0f;     // 1/s, a damping ratio of 0.55
constexpr float kStep = 1.0f / 240.0f;
}  // namespace

void Button::Reflect(Fields& f) {
    Selectable::Reflect(f);
    f("targetGraphic", _targetGraphic)("pressedScale", _pressedScale)("normalColor", _normalColor)(
        "pressedColor", _pressedColor)("disabledColor", _disabledColor)("onPress", _onPress)("onClick",
                                                                                             _onClick);
}

Graphic* Button::targetGraphic() const {
    if (Graphic* g = _targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

Color Button::StateColor() const {
    if (!interactable()) return _disabledColor;
    if (IsPressed() && _pointerOver) return _pressedColor;
    return _normalColor;
}

void Button::ApplyTint() {
    if (Graphic* g = targetGraphic()) g->SetTint(StateColor());
}

void Button::OnEnable() {
    ApplyTint();
}

void Button::OnDisable() {
    Selectable::OnDisable();
    _scale = 1.0f;
    _scaleVelocity = 0.0f;
    _pointerOver = false;
    ApplyTint();
}

void Button::OnInteractableChanged() {
    ApplyTint();
}

void Button::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    _pointerOver = true;
    ApplyTint();
    InvokeUiCalls(_onPress, "onPress", gameObject());
    Pressed.Invoke();
}

void Button::OnPointerDrag(const PointerEvent& event) {
    _pointerOver = event.over;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEvent& event) {
    Selectable::OnPointerUp(event);
    _pointerOver = false;
    ApplyTint();
    if (!event.over || !IsInteractable()) return;
    InvokeUiCalls(_onClick, "onClick", gameObject());
    Clicked.Invoke();
}

void Button::OnPointerCancel() {
    Selectable::OnPointerCancel();
    _pointerOver = false;
    ApplyTint();
}

void Button::Update() {
    const float target = IsPressed() && _pointerOver ? _pressedScale : 1.0f;
    if (_scale == target && _scaleVelocity == 0.0f) return;
    // Fixed substeps keep the spring stable and the same at any frame rate.
    float remaining = std::min(Time::UnscaledDeltaTime(), 0.1f);
    while (remaining > 0.0f) {
        const float dt = std::min(kStep, remaining);
        remaining -= dt;
        _scaleVelocity += (kStiffness * (target - _scale) - kDamping * _scaleVelocity) * dt;
        _scale += _scaleVelocity * dt;
    }
    if (std::abs(_scale - target) < 1e-4f && std::abs(_scaleVelocity) < 1e-3f) {
        _scale = target;
        _scaleVelocity = 0.0f;
    }
}

}  // namespace Platform
