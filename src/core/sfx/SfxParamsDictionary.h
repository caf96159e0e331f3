#pragma once

#include "core/sfx/SfxParams.h"
#include "platform/data/Dictionary.h"

namespace Hypercasual::Template::Sfx {

/// Sound parameters by sound id.
using SfxParamsDictionary = Platform::Dictionary<SfxParams>;

}  // namespace Hypercasual::Template::Sfx
