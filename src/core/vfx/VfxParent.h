#pragma once

#include "core/SingletonMono.h"

namespace Hypercasual::Template::Vfx {

/// The default holder of effects, created on demand at the world origin of the active scene.
class VfxParent final : public Utilities::SingletonMonoAuto<VfxParent> {
public:
    PLATFORM_TYPE(VfxParent)
};

}  // namespace Hypercasual::Template::Vfx
