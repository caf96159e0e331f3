/*
 * Builds the palette by instantiating the button template once per interactable kind under one
 * parent object, then giving each button a name, the placer and the energy controller. The buttons
 * are not stored here: `Elements` finds them again by searching the parent's children, so the
 * scene hierarchy is the only record of them.
 */
#include "ui/UIInteractables.h"

#include <string>

#include "platform/data/Reflect.h"
#include "platform/data/Template.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "ui/UIInteractableElement.h"

namespace Hypercasual::Template::UI {

void UIInteractables::Init(GameplaySystem::InteractablePlacer* placer,
                           GameplaySystem::EnergyController* energyController,
                           const std::vector<GameplaySystem::InteractableType>& interactableTypes) {
    Platform::Template* button = prefab.Get();
    Platform::GameObject* parent = interactablesParent.Get();
    // Both references come from the authored scene; if either is unset, no buttons are made.
    if (!button || !parent) return;
    for (GameplaySystem::InteractableType type : interactableTypes) {
        if (auto* element = Platform::Instantiate<UIInteractableElement>(*button, &parent->transform())) {
            // Named after its kind, so a script (or a person reading a dump) can tell the buttons apart.
            element->gameObject().SetName("Palette" +
                                          std::string(GameplaySystem::InteractableTypeName(type)));
            element->Init(placer, energyController, type);
        }
    }
}

std::vector<UIInteractableElement*> UIInteractables::Elements() const {
    Platform::GameObject* parent = interactablesParent.Get();
    if (!parent) return {};
    // Inactive children count too, so a button that is switched off is still listed.
    return parent->GetComponentsInChildren<UIInteractableElement>(/*includeInactive=*/true);
}

void UIInteractables::Reflect(Platform::Fields& f) {
    f("prefab", prefab)("interactablesParent", interactablesParent);
}

}  // namespace Hypercasual::Template::UI
