/*
 * Places the pad by position alone and binds the launch and hop values that a jumping walker reads
 * back from it.
 */
#include "interactables/InteractableJump.h"

#include "interactables/InteractableSpawnArgsPos.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem {

void InteractableJump::Init(const AInteractableSpawnArgs* spawnArgs) {
    const auto& args = Require<InteractableSpawnArgsPos>(spawnArgs);
    transform().SetPosition(args.position);
    UnselectPlaced();
}

void InteractableJump::Reflect(Platform::Fields& f) {
    // Keeps the fields of the base class bound as well; the pad adds its own after them.
    AInteractable::Reflect(f);
    f("jumpVelocity", jumpVelocity)("forwardVelocity", forwardVelocity)("jumpPoint", jumpPoint)(
        "animJumpPower", animJumpPower)("animJumpDuration", animJumpDuration);
}

}  // namespace Hypercasual::Template::GameplaySystem
