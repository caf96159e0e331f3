/*
 * Binds the shared lifetime and the effect templates to their reflected field names.
 */
#include "core/vfx/VfxSettings.h"

#include "platform/data/Reflect.h"

namespace Hypercasual::Template::Vfx {

void VfxSettings::Reflect(Platform::Fields& fields) {
    fields("_timer", _timer)("_vfxPrefabs", _vfxPrefabs);
}

}  // namespace Hypercasual::Template::Vfx
