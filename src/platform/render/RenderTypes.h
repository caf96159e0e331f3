#pragma once

namespace Platform {

class TypeRegistry;

/// Registers the rendering components that authored data may name: `Camera`.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace Platform
