#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Hypercasual::Template {

/// Registers the interactable kinds, the game settings and the catapult's animation events.
void RegisterInteractablesTypes(Platform::TypeRegistry& registry);

}  // namespace Hypercasual::Template
