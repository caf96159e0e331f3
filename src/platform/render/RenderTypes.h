#pragma once

namespace Platform {

class TypeRegistry;

/// Registers the rendering types templates may name: `Camera`, `MeshRenderer`, `Light`, `Environment`,
/// `ParticleSystem` (components) and `Material` (asset).
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace Platform
