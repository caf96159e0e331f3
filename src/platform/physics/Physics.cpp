/*
 * Static entry points through which game code reaches the current engine's PhysicsWorld. Queries
 * and settings are forwarded with their arguments unchanged, so layer masks and UseGlobal are left
 * for the world to resolve. The class keeps no settings of its own; the one thing held between
 * calls is the per-thread buffer in CheckBox. After moving transforms, call SyncTransforms before
 * a query that must see them in the same step.
 */
#include "platform/physics/Physics.h"

#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform {

namespace {
// Looked up on each call and not kept, so a call reaches whichever engine is current then.
PhysicsWorld& World() {
    return Engine::Current().System<PhysicsWorld>();
}
}  // namespace

// A default-made hit has no collider, so this and transform() give null for it.
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // The nearest hit is still worked out in full and then dropped; only the result is wanted.
    RaycastHit hit;
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    // The list is new for each call and stays empty when nothing is met.
    World().RaycastAll(origin, direction, maxDistance, layerMask, triggers, hits);
    return hits;
}

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& orientation, std::uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
    std::vector<Collider*> results;
    World().OverlapBox(center, halfExtents, orientation, layerMask, triggers, results);
    return results;
}

int Physics::OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents,
                                std::vector<Collider*>& results, const glm::quat& orientation,
                                std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    World().OverlapBox(center, halfExtents, orientation, layerMask, triggers, results);
    // The count is the whole vector's size, so it relies on the world clearing earlier contents
    // and not appending.
    return static_cast<int>(results.size());
}

bool Physics::CheckBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                       std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Kept per thread so that repeated checks reuse its capacity and threads do not share it. It
    // still holds the last call's colliders on entry, so the answer depends on the world clearing
    // it first; the pointers are never followed here.
    thread_local std::vector<Collider*> results;
    World().OverlapBox(center, halfExtents, orientation, layerMask, triggers, results);
    return !results.empty();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    World().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return World().GetIgnoreLayerCollision(layer1, layer2);
}

glm::vec3 Physics::gravity() {
    return World().gravity();
}

void Physics::SetGravity(const glm::vec3& gravity) {
    World().SetGravity(gravity);
}

bool Physics::queriesHitTriggers() {
    return World().queriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool value) {
    World().SetQueriesHitTriggers(value);
}

void Physics::SyncTransforms() {
    World().SyncTransforms();
}

}  // namespace Platform
