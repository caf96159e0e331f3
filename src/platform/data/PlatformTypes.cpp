#include "platform/data/PlatformTypes.h"

#include "platform/data/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace Platform {

void RegisterPlatformTypes(TypeRegistry& registry) {
    RegisterRenderTypes(registry);
}

}  // namespace Platform
