#pragma once

#include "platform/data/EnumValues.h"

namespace Hypercasual::Template::GameplaySystem {

/// When a level is instantiated by the session, and when it starts at once.
enum class InitialLoadingType : int { Every = 0, OnlyFirst = 1, None = 2 };
PLATFORM_ENUM_VALUES(InitialLoadingType, Every, OnlyFirst, None)

}  // namespace Hypercasual::Template::GameplaySystem
