#include "tools/ToolsTypes.h"

#include "platform/data/TypeRegistry.h"
#include "tools/Cheats.h"

namespace Hypercasual::Template {

void RegisterToolsTypes(Platform::TypeRegistry& registry) {
    registry.Register<GameplaySystem::Cheats>();
}

}  // namespace Hypercasual::Template
