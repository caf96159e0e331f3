#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Hypercasual::Template {

/// Registers every component and settings type of the game that authored data may name, one call per
/// folder.
void RegisterGameTypes(Platform::TypeRegistry& registry);

}  // namespace Hypercasual::Template
