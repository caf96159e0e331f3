/*
 * Converts kinds to names and back by scanning one shared table, so both directions agree as long
 * as each kind and each name appears there once.
 */
#include "interactables/InteractableType.h"

#include <array>
#include <utility>

namespace Hypercasual::Template::GameplaySystem {

namespace {

// A new kind needs a row here and a larger size; a size raised without a row leaves a `None` entry
// with an empty name.
constexpr std::array<std::pair<InteractableType, std::string_view>, 6> kNames{{
    {InteractableType::None, "None"},
    {InteractableType::Jumper, "Jumper"},
    {InteractableType::Redirector, "Redirector"},
    {InteractableType::Thrower, "Thrower"},
    {InteractableType::Box, "Box"},
    {InteractableType::Hammer, "Hammer"},
}};

}  // namespace

std::string_view InteractableTypeName(InteractableType type) {
    for (const auto& [t, name] : kNames) {
        if (t == type) return name;
    }
    return "";
}

std::optional<InteractableType> InteractableTypeFromName(std::string_view name) {
    for (const auto& [t, n] : kNames) {
        if (n == name) return t;
    }
    return std::nullopt;
}

}  // namespace Hypercasual::Template::GameplaySystem
