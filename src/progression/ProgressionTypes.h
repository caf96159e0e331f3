#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Hypercasual::Template {

/// Registers the session, the level and the gameplay settings.
void RegisterProgressionTypes(Platform::TypeRegistry& registry);

}  // namespace Hypercasual::Template
