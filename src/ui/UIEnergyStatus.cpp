/*
 * Writes the current energy into a text and colours it. Init subscribes to the controller's
 * changes and then calls the handler itself, because the first figure would otherwise wait for a
 * change.
 */
#include "ui/UIEnergyStatus.h"

#include <string>

#include "interactables/EnergyController.h"
#include "platform/data/Reflect.h"
#include "platform/ui/Text.h"

namespace Hypercasual::Template::UI {

// The controller must not be null, as it is used at once.
void UIEnergyStatus::Init(GameplaySystem::EnergyController* energyController) {
    _energyController = energyController;
    _subscription = energyController->EnergyNumChanged.Subscribe([this] { OnEnergyNumChanged(); });
    OnEnergyNumChanged();
}

void UIEnergyStatus::OnEnergyNumChanged() {
    Platform::Text* text = textMesh.Get();
    // A missing text leaves the display idle without disturbing the subscription.
    if (!text || !_energyController) return;
    const int energy = _energyController->Energy();
    text->SetText(std::to_string(energy));
    // Only exactly 0 is "spent"; a negative figure cannot come from the palette.
    text->SetColor(energy != 0 ? textAvailableColor : textUnavailableColor);
}

void UIEnergyStatus::Reflect(Platform::Fields& f) {
    f("textMesh", textMesh)("textAvailableColor", textAvailableColor)("textUnavailableColor",
                                                                      textUnavailableColor);
}

}  // namespace Hypercasual::Template::UI
