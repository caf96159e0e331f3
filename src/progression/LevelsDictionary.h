#pragma once

#include "platform/data/Dictionary.h"
#include "platform/data/Template.h"

namespace Hypercasual::Template::GameplaySystem {

/// Level name (for the editor only) to level template, in authored order.
using LevelsDictionary = Platform::Dictionary<Platform::Ref<Platform::Template>>;

}  // namespace Hypercasual::Template::GameplaySystem
