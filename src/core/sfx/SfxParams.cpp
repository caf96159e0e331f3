/*
 * Binds the parameters of one sound to the field names used by reflection.
 */
#include "core/sfx/SfxParams.h"

#include "platform/data/Reflect.h"

namespace Hypercasual::Template::Sfx {

void SfxParams::Reflect(Platform::Fields& fields) {
    fields("clip", clip)("volume", volume)("is3D", is3D)("loop", loop);
}

}  // namespace Hypercasual::Template::Sfx
