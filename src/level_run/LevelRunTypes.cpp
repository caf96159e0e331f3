/*
 * Makes the run's types known to the engine's registries in one call: components and the hint
 * settings by type, animation events and UI operations by a name bound to a member function.
 */
#include "level_run/LevelRunTypes.h"

#include "level_run/Character.h"
#include "level_run/CharacterAnimator.h"
#include "level_run/CharacterAnimatorCallbacksReciever.h"
#include "level_run/CharactersSpawner.h"
#include "level_run/DestructableObj.h"
#include "level_run/CameraMovement.h"
#include "level_run/GameLevel.h"
#include "level_run/WalkerLook.h"
#include "level_run/PlacementPreview.h"
#include "level_run/HintSettings.h"
#include "level_run/LevelHints.h"
#include "level_run/ReferenceSolution.h"
#include "platform/animation/AnimationEvents.h"
#include "platform/data/TypeRegistry.h"
#include "platform/ui/UiOperations.h"

namespace Hypercasual::Template {

void RegisterLevelRunTypes(Platform::TypeRegistry& registry) {
    using namespace GameplaySystem;
    registry.Register<GameLevel>();
    registry.Register<CameraMovement>();
    registry.Register<CharactersSpawner>();
    registry.Register<Character>();
    registry.Register<CharacterAnimator>();
    registry.Register<CharacterAnimatorCallbacksReciever>();
    registry.Register<DestructableObj>();
    registry.Register<WalkerLook>();
    registry.Register<PlacementPreview>();
    registry.Register<HintSettings>();
    registry.Register<LevelHints>();
    // The strings are lookup names, independent of the C++ identifiers. Renaming a method leaves
    // them valid, while changing a string breaks whatever data refers to it.
    Platform::AnimationEvents::Register<CharacterAnimatorCallbacksReciever>(
        "HammerDownHit", &CharacterAnimatorCallbacksReciever::HammerDownHit);
    Platform::AnimationEvents::Register<CharacterAnimatorCallbacksReciever>(
        "HammerDownEnd", &CharacterAnimatorCallbacksReciever::HammerDownEnd);
    // These bind a name to a method of one component type, so the type must stay the one that
    // declares the method.
    Platform::UiOperations::Register<GameLevel>("StartRun", &GameLevel::StartRun);
    Platform::UiOperations::Register<CameraMovement>("Recentre", &CameraMovement::Recentre);
}

}  // namespace Hypercasual::Template
