/*
 * Ties one palette button to a kind of interactable, the energy budget and the placer. Init stores
 * all three, fills the icon and the cost, then subscribes to budget changes; the first look and
 * each later one come from the same handler. A click asks the budget again before it hands the
 * kind and the button's rectangle to the placer. Until Init has run there is no budget, so nothing
 * counts as affordable and clicks do nothing.
 */
#include "ui/UIInteractableElement.h"

#include <string>

#include "interactables/GameSettings.h"
#include "interactables/InteractablePlacer.h"
#include "interactables/EnergyController.h"
#include "platform/data/Reflect.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Hypercasual::Template::UI {

using GameplaySystem::GameSettings;

void UIInteractableElement::Init(GameplaySystem::InteractablePlacer* placer,
                                 GameplaySystem::EnergyController* energyController,
                                 GameplaySystem::InteractableType interactableType) {
    _placer = placer;
    _energyController = energyController;
    _interactableType = interactableType;
    const GameplaySystem::InteractableData& data =
        GameSettings::Instance()->Interactables()[interactableType];
    if (Platform::Image* image = icon.Get()) image->SetSprite(data.Icon());
    if (Platform::Text* text = energyCostText.Get()) text->SetText(std::to_string(data.EnergyCost()));
    // The handler captures this, so OnDestroy has to let the subscription go.
    _subscription = energyController->EnergyNumChanged.Subscribe([this] { OnEnergyNumChanged(); });
    OnEnergyNumChanged();
}

bool UIInteractableElement::IsAffordable() const {
    return _energyController && _energyController->CanAfford(Cost());
}

int UIInteractableElement::Cost() const {
    return GameSettings::Instance()->Interactables()[_interactableType].EnergyCost();
}

void UIInteractableElement::OnEnergyNumChanged() {
    if (!_energyController) return;
    // The subscription outlives a hidden button, so a refund brings it back.
    // A button the budget cannot cover stays in its place, dimmed: the others never move under a finger
    // that is on its way to them.
    const bool affordable = _energyController->CanAfford(Cost());
    if (Platform::Button* b = button.Get()) {
        b->SetInteractable(affordable);
        if (Platform::Text* text = energyCostText.Get())
            text->SetColor(affordable ? textAvailableColor : textUnavailableColor);
    }
    if (Platform::Image* image = icon.Get()) image->SetColor(affordable ? Platform::Color{1, 1, 1, 1} : kDimmedIcon);
}

void UIInteractableElement::OnClicked() {
    // Asked again here, whatever the button's interactable flag says, so a call from elsewhere
    // cannot start a placement the budget does not cover.
    if (!_energyController || !_energyController->CanAfford(Cost())) return;
    GameplaySystem::InteractablePlacer* placer = _placer.Get();
    if (!placer) return;
    // Stays as constructed when there is no button or it has no RectTransform; the placement
    // starts all the same.
    Platform::Rect pressed;
    if (Platform::Button* b = button.Get()) {
        if (auto* rect = b->gameObject().GetComponent<Platform::RectTransform>()) {
            const auto corners = rect->GetWorldCorners();
            // Corners 0 and 2 serve as the minimum and maximum, and the conversion to vec2 drops
            // their depth.
            pressed = Platform::Rect::MinMax(glm::vec2(corners[0]), glm::vec2(corners[2]));
        }
    }
    placer->StartPlacing(_interactableType, pressed);
}

void UIInteractableElement::Reflect(Platform::Fields& f) {
    f("button", button)("icon", icon)("energyCostText", energyCostText)(
        "textAvailableColor", textAvailableColor)("textUnavailableColor", textUnavailableColor);
}

}  // namespace Hypercasual::Template::UI
