/*
 * Decides which broadphase pairs are kept, swaps an object's filter bits while it is in the world,
 * and expands a Bullet object into the colliders it stands for. The filter and the expansion both
 * rely on the user index and pointer set on each object.
 */
#include "platform/physics/BulletWorld.h"

#include "platform/physics/BulletMath.h"

namespace Platform {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both directions must agree. A body without solid colliders is added with group and mask 0,
    // so it pairs with nothing.
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
        return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (BulletWorld::OwnerOf(a) == BulletWorld::OwnerOf(b)) return false;  // both static, or one body
    const bool trigger =
        ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    return trigger || !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
}

BulletWorld::BulletWorld(const PhysicsSettings& settings) : settings(settings) {
    world.setGravity(ToBt(settings.gravity));
    world.getPairCache()->setOverlapFilterCallback(&filter);
}

void BulletWorld::Refilter(btCollisionObject& object, int group, int mask) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    // Without a proxy the object is not in the world and the new bits are not kept; adding it
    // later must pass them.
    if (!proxy) return;
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
    world.refreshBroadphaseProxy(&object);
}

void BulletWorld::AppendColliders(const btCollisionObject* object, std::vector<ColliderState*>& out) {
    if (object->getUserIndex() == kColliderObject) {
        out.push_back(static_cast<ColliderState*>(object->getUserPointer()));
    } else if (object->getUserIndex() == kBodyObject) {
        const auto* body = static_cast<const BodyState*>(object->getUserPointer());
        out.insert(out.end(), body->solids.begin(), body->solids.end());
    }
}

}  // namespace Platform
