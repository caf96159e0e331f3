/*
 * Makes the tool components and settings known to the type registry, in one call that takes in
 * several namespaces.
 */
#include "tools/ToolsTypes.h"

#include "platform/data/TypeRegistry.h"
#include "tools/AdRecCanvas.h"
#include "tools/AdRecCursorController.h"
#include "tools/AdRecCursorSettings.h"
#include "tools/CaptureScreenshot.h"
#include "tools/CaptureSettings.h"
#include "tools/Cheats.h"
#include "tools/ScreenshotMaker.h"

namespace Hypercasual::Template {

// A new tool type needs its own line here as well as its include above, since each type is
// registered by name of its class.
void RegisterToolsTypes(Platform::TypeRegistry& registry) {
    registry.Register<GameplaySystem::Cheats>();
    registry.Register<AdRec::AdRecCursorSettings>();
    registry.Register<AdRec::AdRecCanvas>();
    registry.Register<AdRec::AdRecCursorController>();
    registry.Register<Capture::CaptureSettings>();
    registry.Register<Capture::CaptureScreenshot>();
    registry.Register<ScreenshotMaker>();
}

}  // namespace Hypercasual::Template
