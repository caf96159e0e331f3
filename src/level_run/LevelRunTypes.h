#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Hypercasual::Template {

/// Registers the run's components, the walker's animation events and the run button's operation.
void RegisterLevelRunTypes(Platform::TypeRegistry& registry);

}  // namespace Hypercasual::Template
