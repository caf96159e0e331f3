#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace Platform {

/// A pointer as the UI's event system hands it to a control.
struct PointerEvent {
    int fingerId = 0;
    glm::vec2 screenPosition{0.0f};
    /// Whether the pointer is over this control now (the release of a press that slid off is not).
    bool over = false;
};

/// A control that takes presses: `Button`, `Slider`. The event system gives a press to the nearest
/// control at or above the element that was hit; a control that is not interactable still takes it (the
/// press is the UI's) but does nothing with it.
class Selectable : public Component {
public:
    void Reflect(Fields& fields) override;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    /// Interactable, enabled and on an active object: a press now would act.
    bool IsInteractable() const { return _interactable && IsActiveAndEnabled(); }

    /// Whether a finger holds this control, and which.
    bool IsPressed() const { return _pressedBy.has_value(); }
    std::optional<int> pressingFinger() const { return _pressedBy; }

    /// A scale applied to the element's drawing on top of its transform (a pressed button's shrink);
    /// hit testing leaves it out, so a shrinking button still takes the release that ends its press.
    virtual float visualScale() const { return 1.0f; }

    // Called by the event system (UiSystem) in the frame's UI step, in the order of the frame's fingers.
    /// A finger touched down on this control; only called while it is interactable.
    virtual void OnPointerDown(const PointerEvent& event);
    /// The pressing finger is still down (moved or not).
    virtual void OnPointerDrag(const PointerEvent& event) {}
    /// The pressing finger was lifted; `event.over` tells whether over this control.
    virtual void OnPointerUp(const PointerEvent& event);
    /// The press ends without a release (the control was disabled or made not interactable, or the
    /// finger vanished).
    virtual void OnPointerCancel();

protected:
    Selectable() = default;
    void OnDisable() override;
    /// After `interactable` changed.
    virtual void OnInteractableChanged() {}

    std::optional<int> _pressedBy;

private:
    bool _interactable = true;
};

}  // namespace Platform
