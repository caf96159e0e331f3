#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Hypercasual::Template {

/// Registers the production tools: cheat keys, the ad-recording cursor, screenshots.
void RegisterToolsTypes(Platform::TypeRegistry& registry);

}  // namespace Hypercasual::Template
