/*
 * Gives a crate the position and rotation from its record, which is fetched before the transform
 * is touched, and ends with it unselected.
 */
#include "interactables/InteractableBox.h"

#include "interactables/InteractableSpawnArgsPosRot.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem {

void InteractableBox::Init(const AInteractableSpawnArgs* spawnArgs) {
    const auto& args = Require<InteractableSpawnArgsPosRot>(spawnArgs);
    transform().SetPositionAndRotation(args.position, args.rotation);
    UnselectPlaced();
}

}  // namespace Hypercasual::Template::GameplaySystem
