/*
 * Tracks which finger holds a control in `_pressedBy` and ends that press through the virtual
 * cancel when the control is switched off.
 */
#include "platform/ui/Selectable.h"

#include "platform/data/Reflect.h"

namespace Platform {

void Selectable::Reflect(Fields& f) {
    f("interactable", _interactable);
}

void Selectable::SetInteractable(bool interactable) {
    if (_interactable == interactable) return;
    _interactable = interactable;
    // The flag is already false here, so an `OnPointerCancel` override sees the new state.
    if (!interactable && _pressedBy) OnPointerCancel();
    OnInteractableChanged();
}

void Selectable::OnPointerDown(const PointerEvent& event) {
    _pressedBy = event.fingerId;
}

void Selectable::OnPointerUp(const PointerEvent&) {
    _pressedBy.reset();
}

void Selectable::OnPointerCancel() {
    _pressedBy.reset();
}

void Selectable::OnDisable() {
    if (_pressedBy) OnPointerCancel();
}

}  // namespace Platform
