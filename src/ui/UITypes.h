#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Hypercasual::Template {

/// Registers the level's UI root, its four screens and the UI settings.
void RegisterUITypes(Platform::TypeRegistry& registry);

}  // namespace Hypercasual::Template
