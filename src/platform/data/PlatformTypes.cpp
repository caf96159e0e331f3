/*
 * Passes the given registry to the animation, physics and render registrations in turn, adding no
 * type of its own.
 */
#include "platform/data/PlatformTypes.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/data/TypeRegistry.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"

namespace Platform {

void RegisterPlatformTypes(TypeRegistry& registry) {
    RegisterAnimationTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterRenderTypes(registry);
}

}  // namespace Platform
