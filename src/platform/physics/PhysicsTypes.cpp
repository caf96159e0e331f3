/*
 * Hands five component types to the caller's registry and keeps no state of its own; a further
 * component needs its header included and one more Register call here.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/data/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"

namespace Platform {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Register<Rigidbody>();
    registry.Register<BoxCollider>();
    registry.Register<CharacterJoint>();
    registry.Register<HingeJoint>();
    registry.Register<FixedJoint>();
}

}  // namespace Platform
