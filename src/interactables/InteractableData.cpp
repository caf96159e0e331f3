/*
 * Binds a catalogue entry's fields to their keys and defines Icon() here, because the header only
 * forward-declares Sprite.
 */
#include "interactables/InteractableData.h"

#include "platform/data/Reflect.h"
#include "platform/ui/Sprite.h"

namespace Hypercasual::Template::GameplaySystem {

Platform::Sprite* InteractableData::Icon() const {
    return icon.Get();
}

void InteractableData::Reflect(Platform::Fields& f) {
    f("blueprint", blueprint)("interactable", interactable)("icon", icon)("energyCost", energyCost);
}

}  // namespace Hypercasual::Template::GameplaySystem
