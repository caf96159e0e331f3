/*
 * Makes the HUD's component types known to the type registry, and two of their methods callable by
 * name as UI operations.
 */
#include "ui/HudTypes.h"

#include "platform/data/TypeRegistry.h"
#include "platform/ui/UiOperations.h"
#include "ui/UICharactersStatus.h"
#include "ui/UIHud.h"
#include "ui/UIEnergyStatus.h"
#include "ui/UIHintButton.h"
#include "ui/UIInteractableElement.h"
#include "ui/UIInteractables.h"
#include "ui/UIPlacementAdvice.h"

namespace Hypercasual::Template {

void RegisterHudTypes(Platform::TypeRegistry& registry) {
    registry.Register<UI::UIHud>();
    registry.Register<UI::UIInteractables>();
    registry.Register<UI::UIInteractableElement>();
    registry.Register<UI::UIEnergyStatus>();
    registry.Register<UI::UICharactersStatus>();
    registry.Register<UI::UIPlacementAdvice>();
    registry.Register<UI::UIHintButton>();
    // The authored HUD binds its buttons to handlers by these names, so renaming a string here
    // without changing the authored data would break the binding.
    Platform::UiOperations::Register<UI::UIHintButton>("TakeHint", &UI::UIHintButton::TakeHint);
    Platform::UiOperations::Register<UI::UIInteractableElement>("OnClicked",
                                                                &UI::UIInteractableElement::OnClicked);
}

}  // namespace Hypercasual::Template
