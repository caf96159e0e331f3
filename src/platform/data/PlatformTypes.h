#pragma once

namespace Platform {

class TypeRegistry;

/// Registers every component and asset type of the engine layer; each engine gets them at creation.
void RegisterPlatformTypes(TypeRegistry& registry);

}  // namespace Platform
