/*
 * Adds the four progression types to the registry the caller passes in, one Register line for
 * each, so a further type needs a line of its own.
 */
#include "progression/ProgressionTypes.h"

#include "platform/data/TypeRegistry.h"
#include "progression/Gameplay.h"
#include "progression/GameplaySettings.h"
#include "progression/Level.h"
#include "progression/LooksSettings.h"

namespace Hypercasual::Template {

void RegisterProgressionTypes(Platform::TypeRegistry& registry) {
    registry.Register<GameplaySystem::Gameplay>();
    registry.Register<GameplaySystem::GameplaySettings>();
    registry.Register<GameplaySystem::Level>();
    registry.Register<GameplaySystem::LooksSettings>();
}

}  // namespace Hypercasual::Template
