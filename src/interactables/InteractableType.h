#pragma once

#include <optional>
#include <string_view>

#include "platform/data/EnumValues.h"

namespace Hypercasual::Template::GameplaySystem {

/// The placeable kinds. `None` is the placer's value while nothing is being placed.
enum class InteractableType : int { None = 0, Jumper = 1, Redirector = 2, Thrower = 3, Box = 4, Hammer = 5 };
PLATFORM_ENUM_VALUES(InteractableType, None, Jumper, Redirector, Thrower, Box, Hammer)

/// The kind's name as written in code ("Jumper").
std::string_view InteractableTypeName(InteractableType type);
/// The kind named so, or none for an unknown name.
std::optional<InteractableType> InteractableTypeFromName(std::string_view name);

}  // namespace Hypercasual::Template::GameplaySystem
