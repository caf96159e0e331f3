/*
 * Makes this module's component classes and named callbacks known to the platform. The components
 * go into the registry passed in, while the UI operation and the animation events go through
 * static calls that do not take that registry.
 */
#include "interactables/InteractablesTypes.h"

#include "interactables/AInteractable.h"
#include "interactables/AnimCallbacksRecieverCatapult.h"
#include "interactables/GameSettings.h"
#include "interactables/InteractableBlueprintPos.h"
#include "interactables/InteractableBlueprintPosRot.h"
#include "interactables/InteractablePlacer.h"
#include "interactables/InteractableBox.h"
#include "interactables/InteractableFinish.h"
#include "interactables/InteractableHammer.h"
#include "interactables/InteractableJump.h"
#include "interactables/InteractableRedirector.h"
#include "interactables/InteractableThrower.h"
#include "platform/animation/AnimationEvents.h"
#include "platform/data/TypeRegistry.h"
#include "platform/ui/UiOperations.h"

namespace Hypercasual::Template {

void RegisterInteractablesTypes(Platform::TypeRegistry& registry) {
    using namespace GameplaySystem;
    // The concrete classes are listed one by one, so a new interactable or blueprint class needs
    // its own line here.
    registry.Register<GameSettings>();
    registry.Register<InteractableJump>();
    registry.Register<InteractableRedirector>();
    registry.Register<InteractableThrower>();
    registry.Register<InteractableBox>();
    registry.Register<InteractableHammer>();
    registry.Register<InteractableFinish>();
    registry.Register<AnimCallbacksRecieverCatapult>();
    registry.Register<InteractableBlueprintPos>();
    registry.Register<InteractableBlueprintPosRot>();
    registry.Register<InteractablePlacer>();
    // Bound once through the base class, so the operation is not repeated for each kind.
    Platform::UiOperations::Register<AInteractable>("CallDeconstruct", &AInteractable::CallDeconstruct);
    // The string is the name the event is registered under and is separate from the method's name,
    // so renaming the method alone leaves the event's name unchanged.
    Platform::AnimationEvents::Register<AnimCallbacksRecieverCatapult>("Shoot",
                                                                       &AnimCallbacksRecieverCatapult::Shoot);
    Platform::AnimationEvents::Register<AnimCallbacksRecieverCatapult>(
        "Reloaded", &AnimCallbacksRecieverCatapult::Reloaded);
}

}  // namespace Hypercasual::Template
