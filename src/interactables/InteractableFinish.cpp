/*
 * Poses the goal from its record, both position and rotation, and binds its dance and end-of-level
 * fields to their keys.
 */
#include "interactables/InteractableFinish.h"

#include "interactables/InteractableSpawnArgsPosRot.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem {

void InteractableFinish::Init(const AInteractableSpawnArgs* spawnArgs) {
    const auto& args = Require<InteractableSpawnArgsPosRot>(spawnArgs);
    transform().SetPositionAndRotation(args.position, args.rotation);
    UnselectPlaced();
}

void InteractableFinish::Reflect(Platform::Fields& f) {
    // The base class lists its own fields; without this call they would be skipped.
    AInteractable::Reflect(f);
    f("danceRadius", danceRadius)("cameraPos", cameraPos)("fireworks", fireworks);
}

}  // namespace Hypercasual::Template::GameplaySystem
