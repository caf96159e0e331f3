#include "core/sfx/SfxSettings.h"

#include "platform/data/Reflect.h"

namespace Hypercasual::Template::Sfx {

void SfxSettings::Reflect(Platform::Fields& fields) {
    fields("sfxParams", sfxParams)("music", music);
}

}  // namespace Hypercasual::Template::Sfx
