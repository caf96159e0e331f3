#pragma once

// Internal to the physics facility: only its own .cpp files include this header.

#include <cstdint>
#include <vector>

#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform {

/// The ray and box queries (see `Physics`): Bullet's broadphase finds the candidates, the exact box tests
/// decide, and ties go to the collider enabled first.
class PhysicsWorld::WorldQueries {
public:
    WorldQueries(BulletWorld& world, BodySync& sync) : _world(world), _sync(sync) {}

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask, QueryTriggerInteraction triggers);
    void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                    std::uint32_t layerMask, QueryTriggerInteraction triggers, std::vector<RaycastHit>& hits);
    void OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                    std::uint32_t layerMask, QueryTriggerInteraction triggers,
                    std::vector<Collider*>& results);

private:
    /// Flushes and refreshes the broadphase so queries see the world as it is now.
    void Prepare();
    /// Colliders whose objects' broadphase boxes the ray crosses, into `_found`.
    void CollectRay(const glm::vec3& origin, const glm::vec3& dir, float reach);

    BulletWorld& _world;
    BodySync& _sync;
    std::vector<const btCollisionObject*> _candidates;
    std::vector<ColliderState*> _found;
};

}  // namespace Platform
