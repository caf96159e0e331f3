#include "platform/physics/BodyState.h"

#include <btBulletDynamicsCommon.h>

namespace Platform {

BodyState::BodyState(Rigidbody& owner, std::uint64_t serial) : owner(&owner), serial(serial) {}

// The body goes before the shape it points at.
BodyState::~BodyState() {
    body.reset();
}

}  // namespace Platform
