/*
 * Hands out the blueprint materials and lists the settings' fields by name for reflection.
 */
#include "interactables/GameSettings.h"

#include "platform/data/Reflect.h"
#include "platform/render/Material.h"

namespace Hypercasual::Template::GameplaySystem {

// Looked up on each call and returned as a plain pointer; a blueprint's SetAvailable puts it on
// the ghost's renderers while the spot is good.
Platform::Material* GameSettings::BlueprintAvailable() const {
    return blueprintAvailable.Get();
}
Platform::Material* GameSettings::BlueprintSecondStage() const {
    return blueprintSecondStage.Get();
}
Platform::Material* GameSettings::BlueprintUnavailable() const {
    return blueprintUnavailable.Get();
}

// The keys are string literals separate from the members, so renaming a member leaves its key as
// it was; a new setting needs its own entry here to be reflected.
void GameSettings::Reflect(Platform::Fields& f) {
    f("charactersSpeed", charactersSpeed)("charactersSpawnInterval", charactersSpawnInterval)(
        "reverseDot", reverseDot)("runStallTime", runStallTime)("hammerDistance", hammerDistance)(
        "cameraMovementSpeed", cameraMovementSpeed)("wrongSpawnThreshold", wrongSpawnThreshold)(
        "touchGhostLift", touchGhostLift)("panOverflow", panOverflow)(
        "blueprintAvailable", blueprintAvailable)("blueprintSecondStage", blueprintSecondStage)(
        "blueprintUnavailable", blueprintUnavailable)("characterPrefab", characterPrefab)("interactables",
                                                                                          interactables);
}

}  // namespace Hypercasual::Template::GameplaySystem
