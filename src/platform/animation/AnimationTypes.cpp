/*
 * Hands the animation types to the registry passed in, keeping the includes of their full
 * definitions out of the header.
 */
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/data/TypeRegistry.h"

namespace Platform {

void RegisterAnimationTypes(TypeRegistry& registry) {
    registry.Register<Animator>();
    registry.Register<AnimatorController>();
    registry.Register<AnimationClip>();
}

}  // namespace Platform
