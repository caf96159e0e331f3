/*
 * Answers ray and box queries in two stages: the broadphase gathers objects whose bounding boxes
 * may be touched, then an exact oriented box test on their colliders decides. A query brings the
 * world up to date with `Prepare`, fills `_candidates` and then `_found`, and drops colliders by
 * layer and trigger rule before testing them. Both vectors are scratch space shared by all three
 * queries and overwritten by the next one, so nothing may hold on to their contents. Collider
 * serials settle the order of equals, which keeps results independent of the broadphase's
 * traversal order.
 */
#include "platform/physics/WorldQueries.h"

#include <algorithm>

#include "platform/physics/BodySync.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/OrientedBox.h"

namespace Platform {

namespace {

// Bullet cannot trace an infinite ray; nothing in a level is this far away.
constexpr float kMaxRayLength = 1.0e6f;

// Only gathers objects; the exact test comes later. The inherited ray fields must be filled before
// `rayTest`, as `CollectRay` does, because the tree traversal reads them.
struct CandidateCollector final : btBroadphaseRayCallback {
    explicit CandidateCollector(std::vector<const btCollisionObject*>& out) : _out(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        _out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<const btCollisionObject*>& _out;
};

// The layer must lie in 0 to 31 for the shift to be valid. Layer 3 gives bit 8, so a mask of 8
// accepts it and a mask of 7 does not.
bool Accepts(const ColliderState& s, std::uint32_t mask, bool hitTriggers) {
    return (mask & (1u << s.layer)) != 0 && (hitTriggers || !s.trigger);
}

// `UseGlobal` defers to the world's setting; otherwise `Collide` alone lets triggers through,
// whatever that setting says.
bool HitTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::UseGlobal ? global : q == QueryTriggerInteraction::Collide;
}

}  // namespace

void PhysicsWorld::WorldQueries::Prepare() {
    // Flushing comes before the stale check, so boxes marked stale during the flush are still
    // refreshed by this call. Clearing the flag spares later queries the update until something
    // sets it again.
    _sync.Flush();
    if (_world.aabbsStale) {
        _world.world.updateAabbs();
        _world.aabbsStale = false;
    }
}

// Expects `dir` to have unit length, so that `reach` is a world distance.
void PhysicsWorld::WorldQueries::CollectRay(const glm::vec3& origin, const glm::vec3& dir, float reach) {
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * reach);
    _candidates.clear();
    CandidateCollector collector(_candidates);
    const btVector3 unit = ToBt(dir);
    // The box test multiplies by the inverse direction, and the signs pick the nearer face on each
    // axis. A zero component gets a huge value instead of a division by zero: (0.6, 0, -0.8) gives
    // about (1.67, BT_LARGE_FLOAT, -1.25) and signs (0, 0, 1).
    for (int i = 0; i < 3; ++i) {
        collector.m_rayDirectionInverse[i] =
            unit[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / unit[i];
        collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0.0f;
    }
    // With a unit direction this equals the reach, up to rounding, so boxes beyond the ray's end
    // are skipped.
    collector.m_lambda_max = unit.dot(to - from);
    _world.broadphase.rayTest(from, to, collector);
    _found.clear();
    for (const btCollisionObject* object : _candidates) BulletWorld::AppendColliders(object, _found);
}

// Finds the nearest hit in one pass without sorting. `hit` is written only on success and keeps
// its old contents when the result is false.
bool PhysicsWorld::WorldQueries::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                                         float maxDistance, std::uint32_t layerMask,
                                         QueryTriggerInteraction triggers) {
    const float length = glm::length(direction);
    // The negated comparisons also turn away NaN, which fails every comparison. An infinite
    // `maxDistance` passes and is cut to `kMaxRayLength` below.
    if (!(length > 1e-12f) || !(maxDistance >= 0.0f)) return false;
    Prepare();
    BulletWorld& m = _world;
    const glm::vec3 dir = direction / length;
    const float reach = std::min(maxDistance, kMaxRayLength);
    CollectRay(origin, dir, reach);
    const bool hitTriggers = HitTriggers(triggers, m.settings.queriesHitTriggers);
    const ColliderState* best = nullptr;
    float bestDistance = 0.0f;
    glm::vec3 bestNormal(0.0f);
    for (const ColliderState* s : _found) {
        if (!Accepts(*s, layerMask, hitTriggers)) continue;
        float distance;
        glm::vec3 normal;
        if (!s->WorldBox().Raycast(origin, dir, reach, distance, normal)) continue;
        // On equal distances the lower serial wins: for two boxes hit at 4.0 with serials 7 and 3,
        // serial 3 is kept whichever is visited first.
        if (!best || distance < bestDistance || (distance == bestDistance && s->serial < best->serial)) {
            best = s;
            bestDistance = distance;
            bestNormal = normal;
        }
    }
    if (!best) return false;
    hit.point = origin + dir * bestDistance;
    hit.normal = bestNormal;
    hit.distance = bestDistance;
    hit.collider = best->owner;
    return true;
}

void PhysicsWorld::WorldQueries::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers, std::vector<RaycastHit>& hits) {
    // Cleared before the input checks, so an unusable direction or distance yields an empty list,
    // not the previous results.
    hits.clear();
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance >= 0.0f)) return;
    Prepare();
    BulletWorld& m = _world;
    const glm::vec3 dir = direction / length;
    const float reach = std::min(maxDistance, kMaxRayLength);
    CollectRay(origin, dir, reach);
    const bool hitTriggers = HitTriggers(triggers, m.settings.queriesHitTriggers);
    // The serial travels beside its hit because the sort needs it to break ties.
    std::vector<std::pair<std::uint64_t, RaycastHit>> ordered;
    for (const ColliderState* s : _found) {
        if (!Accepts(*s, layerMask, hitTriggers)) continue;
        RaycastHit h;
        if (!s->WorldBox().Raycast(origin, dir, reach, h.distance, h.normal)) continue;
        h.point = origin + dir * h.distance;
        h.collider = s->owner;
        ordered.emplace_back(s->serial, h);
    }
    // `std::sort` does not preserve the order of equals, so the serial decides between hits at the
    // same distance.
    std::sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) {
        return x.second.distance != y.second.distance ? x.second.distance < y.second.distance
                                                      : x.first < y.first;
    });
    for (auto& [serial, h] : ordered) hits.push_back(h);
}

void PhysicsWorld::WorldQueries::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                            const glm::quat& orientation, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers,
                                            std::vector<Collider*>& results) {
    results.clear();
    Prepare();
    BulletWorld& m = _world;
    const float qlen = glm::length(orientation);
    // The orientation is normalized so it cannot scale the box, and one of almost zero length
    // becomes the identity. Negative half extents are mirrored: (-1, 2, 3) becomes (1, 2, 3).
    OrientedBox query{center, qlen > 1e-6f ? orientation / qlen : glm::quat(1, 0, 0, 0),
                      glm::abs(halfExtents)};
    const Bounds bounds = query.bounds();
    struct Collector final : btBroadphaseAabbCallback {
        explicit Collector(std::vector<const btCollisionObject*>& out) : out(out) {}
        bool process(const btBroadphaseProxy* proxy) override {
            out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
        std::vector<const btCollisionObject*>& out;
    };
    _candidates.clear();
    Collector collector(_candidates);
    // The axis-aligned bounds of a rotated box cover more space than the box itself, so these
    // candidates still need the `Overlaps` test below.
    m.broadphase.aabbTest(ToBt(bounds.min()), ToBt(bounds.max()), collector);
    const bool hitTriggers = HitTriggers(triggers, m.settings.queriesHitTriggers);
    _found.clear();
    for (const btCollisionObject* object : _candidates) BulletWorld::AppendColliders(object, _found);
    // Sorting before the test leaves `results` in serial order, so repeated queries of an
    // unchanged world list colliders alike.
    std::sort(_found.begin(), _found.end(),
              [](const ColliderState* x, const ColliderState* y) { return x->serial < y->serial; });
    for (const ColliderState* s : _found) {
        if (!Accepts(*s, layerMask, hitTriggers)) continue;
        if (s->WorldBox().Overlaps(query)) results.push_back(s->owner);
    }
}

}  // namespace Platform
