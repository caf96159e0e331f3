#include "platform/physics/PhysicsTypes.h"

#include "platform/data/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace Platform {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Register<Rigidbody>();
    registry.Register<BoxCollider>();
}

}  // namespace Platform
