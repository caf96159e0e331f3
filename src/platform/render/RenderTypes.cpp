/*
 * Enters five component types and the `Material` asset type into the caller's registry, one
 * `Register` call each, and keeps no state itself; a further type needs its header and a line
 * here.
 */
#include "platform/render/RenderTypes.h"

#include "platform/data/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace Platform {

void RegisterRenderTypes(TypeRegistry& registry) {
    registry.Register<Camera>();
    registry.Register<MeshRenderer>();
    registry.Register<Light>();
    registry.Register<Environment>();
    registry.Register<ParticleSystem>();
    registry.Register<Material>();
}

}  // namespace Platform
