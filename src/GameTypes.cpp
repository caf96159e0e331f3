/*
 * Fills one type registry by handing it to the register function of each game folder in turn, core
 * first and tools last.
 */
#include "GameTypes.h"

#include "core/CoreTypes.h"
#include "interactables/InteractablesTypes.h"
#include "level_run/LevelRunTypes.h"
#include "progression/ProgressionTypes.h"
#include "services/ServicesTypes.h"
#include "tools/ToolsTypes.h"
#include "ui/UITypes.h"

namespace Hypercasual::Template {

// Call it on an engine's types() before loading authored data, as GameAssets does right after
// making its engine.
void RegisterGameTypes(Platform::TypeRegistry& registry) {
    RegisterCoreTypes(registry);
    RegisterProgressionTypes(registry);
    RegisterInteractablesTypes(registry);
    RegisterLevelRunTypes(registry);
    RegisterUITypes(registry);
    RegisterServicesTypes(registry);
    RegisterToolsTypes(registry);
}

}  // namespace Hypercasual::Template
