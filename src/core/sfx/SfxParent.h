#pragma once

#include "core/SingletonMono.h"

namespace Hypercasual::Template::Sfx {

/// The default holder of sound objects, created on demand in the active scene.
class SfxParent final : public Utilities::SingletonMonoAuto<SfxParent> {
public:
    PLATFORM_TYPE(SfxParent)
};

}  // namespace Hypercasual::Template::Sfx
