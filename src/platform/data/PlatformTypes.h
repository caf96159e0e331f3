#pragma once

namespace Platform {

class TypeRegistry;

/// Registers every component and asset type of the engine layer through each folder's own call
/// (`RegisterAnimationTypes`, `RegisterPhysicsTypes`, `RegisterRenderTypes`); each engine gets them at
/// creation.
void RegisterPlatformTypes(TypeRegistry& registry);

}  // namespace Platform
