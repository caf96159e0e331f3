#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Hypercasual::Template {

/// The in-level HUD: palette, energy figure, walker progress and placement hint.
void RegisterHudTypes(Platform::TypeRegistry& registry);

}  // namespace Hypercasual::Template
