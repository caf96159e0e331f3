#include "platform/render/RenderTypes.h"

#include "platform/data/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace Platform {

void RegisterRenderTypes(TypeRegistry& registry) {
    registry.Register<Camera>();
}

}  // namespace Platform
