#pragma once

namespace Platform {

class TypeRegistry;

/// Registers the physics components that authored data may name: `Rigidbody` and `BoxCollider`.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace Platform
