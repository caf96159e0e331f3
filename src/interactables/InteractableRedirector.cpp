/*
 * Places a redirector from its spawn arguments and exposes its two authored velocities by name,
 * after the fields its base class reflects.
 */
#include "interactables/InteractableRedirector.h"

#include "interactables/InteractableSpawnArgsPosRot.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem {

void InteractableRedirector::Init(const AInteractableSpawnArgs* spawnArgs) {
    const auto& args = Require<InteractableSpawnArgsPosRot>(spawnArgs);
    // The rotation matters as much as the position, because a walker entering takes its new
    // direction from this facing.
    transform().SetPositionAndRotation(args.position, args.rotation);
    UnselectPlaced();
}

void InteractableRedirector::Reflect(Platform::Fields& f) {
    AInteractable::Reflect(f);
    f("jumpVelocity", jumpVelocity)("forwardVelocity", forwardVelocity);
}

}  // namespace Hypercasual::Template::GameplaySystem
