#pragma once

namespace Platform {

class TypeRegistry;

/// Registers the physics components that authored data may name: `Rigidbody`, `BoxCollider` and the joints
/// `CharacterJoint`, `HingeJoint` and `FixedJoint`.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace Platform
