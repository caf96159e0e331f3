/*
 * Places a catapult from its spawn arguments, triggers its throw animation and derives the flat
 * heading that the header's LaunchVelocity scales by the forward velocity.
 */
#include "interactables/InteractableThrower.h"

#include "interactables/InteractableSpawnArgsPosRot.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem {

void InteractableThrower::Animate() {
    if (Platform::Animator* a = animator.Get()) a->SetTrigger(kThrow);
}

glm::vec3 InteractableThrower::LaunchDirection() const {
    const glm::vec3 f = transform().forward();
    const glm::vec3 flat(f.x, 0.0f, f.z);
    const float length = glm::length(flat);
    // A facing straight up or down has no flat part, so it gives zero instead of dividing by
    // almost nothing; LaunchVelocity is then purely vertical.
    return length < 0.00001f ? glm::vec3(0.0f) : flat / length;
}

void InteractableThrower::Init(const AInteractableSpawnArgs* spawnArgs) {
    const auto& args = Require<InteractableSpawnArgsPosRot>(spawnArgs);
    transform().SetPositionAndRotation(args.position, args.rotation);
    UnselectPlaced();
}

void InteractableThrower::Reflect(Platform::Fields& f) {
    AInteractable::Reflect(f);
    f("jumpVelocity", jumpVelocity)("forwardVelocity", forwardVelocity)("jumpPoint", jumpPoint)(
        "animJumpPower", animJumpPower)("animJumpDuration", animJumpDuration)("animator", animator);
}

}  // namespace Hypercasual::Template::GameplaySystem
