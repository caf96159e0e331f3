#include "platform/data/PlatformTypes.h"

#include "platform/data/TypeRegistry.h"

namespace Platform {

void RegisterPlatformTypes(TypeRegistry& registry) {
    (void)registry;
}

}  // namespace Platform
