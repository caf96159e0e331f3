#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Hypercasual::Template {

/// Registers the template core's components and settings assets (bootstrap, input proxy).
void RegisterCoreTypes(Platform::TypeRegistry& registry);

}  // namespace Hypercasual::Template
