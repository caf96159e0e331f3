#pragma once

#include "platform/data/Dictionary.h"
#include "platform/data/Template.h"
#include "platform/scene/Ref.h"

namespace Hypercasual::Template::Vfx {

/// Effect object templates by effect id.
using VfxPrefabDictionary = Platform::Dictionary<Platform::Ref<Platform::Template>>;

}  // namespace Hypercasual::Template::Vfx
