/*
 * Holds a collider's record in the Bullet world and works out its box from wherever its pose is
 * kept.
 */
#include "platform/physics/ColliderState.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BodyState.h"

namespace Platform {

ColliderState::ColliderState(Collider& owner, std::uint64_t serial) : owner(&owner), serial(serial) {}

// Defined here because the unique_ptr members need the complete Bullet types to delete them.
ColliderState::~ColliderState() = default;

OrientedBox ColliderState::WorldBox() const {
    btTransform pose;
    if (object) {
        pose = object->getWorldTransform();
    } else if (body) {
        // A child's placement is relative to its body, so the body's pose is applied on the left.
        pose = body->body->getWorldTransform() *
               btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                           btVector3(position.x, position.y, position.z));
    } else {
        return OrientedBox{position, rotation, halfExtents};
    }
    const btVector3& o = pose.getOrigin();
    const btQuaternion q = pose.getRotation();
    return OrientedBox{glm::vec3(o.x(), o.y(), o.z()), glm::quat(q.w(), q.x(), q.y(), q.z()), halfExtents};
}

}  // namespace Platform
