/*
 * Binds a mood's clip path and volume to their keys in the settings data.
 */
#include "core/sfx/MusicParams.h"

#include "platform/data/Reflect.h"

namespace Hypercasual::Template::Sfx {

void MusicParams::Reflect(Platform::Fields& fields) {
    fields("clip", clip)("volume", volume);
}

}  // namespace Hypercasual::Template::Sfx
