/*
 * Enters the core components and settings assets into the type registry it is handed, keeping no
 * state of its own, so that authored data can refer to them by name.
 */
#include "core/CoreTypes.h"

#include "core/Common.h"
#include "core/CommonSettings.h"
#include "core/InputProxy.h"
#include "core/localization/LocalizationController.h"
#include "core/localization/LocalizationSettings.h"
#include "core/sfx/MusicController.h"
#include "core/sfx/SfxController.h"
#include "core/sfx/SfxMono.h"
#include "core/sfx/SfxParent.h"
#include "core/sfx/SfxSettings.h"
#include "core/time_shifting/TemplateTest.h"
#include "core/time_shifting/TimeController.h"
#include "core/vfx/AutoDestroyAfterTime.h"
#include "core/vfx/VfxController.h"
#include "core/vfx/VfxParent.h"
#include "core/vfx/VfxSettings.h"
#include "platform/data/TypeRegistry.h"

namespace Hypercasual::Template {

// Components and settings types go through the same Register call. A settings type absent from the
// registry raises no error in the settings fuzz target: HasAsset is false for its name, so its
// file is skipped.
void RegisterCoreTypes(Platform::TypeRegistry& registry) {
    registry.Register<Common>();
    registry.Register<CommonSettings>();
    registry.Register<InputProxy>();
    // For HC_Settings/LocalizationSettings.json, that target takes the stem "LocalizationSettings"
    // as the type name and passes it to CreateAsset, so renaming the type means renaming its file.
    registry.Register<Localization::LocalizationSettings>();
    registry.Register<Localization::LocalizationController>();
    registry.Register<Sfx::SfxSettings>();
    registry.Register<Sfx::SfxController>();
    registry.Register<Sfx::MusicController>();
    registry.Register<Sfx::SfxParent>();
    registry.Register<Sfx::SfxMono>();
    registry.Register<Vfx::VfxSettings>();
    registry.Register<Vfx::VfxController>();
    registry.Register<Vfx::VfxParent>();
    registry.Register<Vfx::AutoDestroyAfterTime>();
    registry.Register<TimeShifting::TimeController>();
    registry.Register<Test::TemplateTest>();
}

}  // namespace Hypercasual::Template
