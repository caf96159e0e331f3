/*
 * Places the pickup by position alone and takes it out of the level once used.
 */
#include "interactables/InteractableHammer.h"

#include "interactables/InteractableSpawnArgsPos.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem {

void InteractableHammer::MarkAsUsed() {
    // Set before Destroy because the object outlives the call, and another walker may touch it
    // this frame.
    _isUsed = true;
    Platform::Destroy(&gameObject());
}

void InteractableHammer::Init(const AInteractableSpawnArgs* spawnArgs) {
    const auto& args = Require<InteractableSpawnArgsPos>(spawnArgs);
    transform().SetPosition(args.position);
    UnselectPlaced();
}

}  // namespace Hypercasual::Template::GameplaySystem
