#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Platform {

class Collider;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    /// As `Physics::queriesHitTriggers()` says (true unless the settings change it).
    UseGlobal,
    Collide,
    Ignore,
};

/// The nearest collider a ray met.
struct RaycastHit {
    /// World point where the ray enters the collider.
    glm::vec3 point{0.0f};
    /// Outward unit normal of the face entered.
    glm::vec3 normal{0.0f};
    /// Distance from the ray's origin to `point`.
    float distance = 0.0f;
    /// The collider hit; valid now, hold it through `Ref<Collider>` beyond this frame.
    Collider* collider = nullptr;

    /// The body the collider belongs to; null for a static collider.
    Rigidbody* rigidbody() const;
    /// The hit collider's transform.
    Transform* transform() const;
};

/// The physics queries and world settings of the running engine (its `PhysicsWorld`, created on first use).
/// Queries see the world as of the last physics step, plus colliders enabled or disabled since; transforms
/// moved by game code since the step are picked up by the next step or by `SyncTransforms()`.
class Physics {
public:
    /// Every layer.
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Casts a ray from `origin` along `direction` (need not be unit length) up to `maxDistance` and
    /// gives the nearest collider on a layer in `layerMask`. Rays starting inside a collider do not hit it.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, std::uint32_t layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// As above when only whether something was hit matters.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider the ray meets, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
        std::uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The colliders on a layer in `layerMask` that overlap or touch the box (exact box test), in the order
    /// they were enabled.
    static std::vector<Collider*> OverlapBox(
        const glm::vec3& center, const glm::vec3& halfExtents,
        const glm::quat& orientation = glm::quat(1, 0, 0, 0), std::uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// As `OverlapBox`, filling `results` (cleared first) to spare an allocation; gives the count.
    static int OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents,
                                  std::vector<Collider*>& results,
                                  const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                                  std::uint32_t layerMask = kAllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// True when any such collider overlaps the box.
    static bool CheckBox(const glm::vec3& center, const glm::vec3& halfExtents,
                         const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                         std::uint32_t layerMask = kAllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Turns collisions (contacts, triggers) between two layers off or back on; takes effect at once.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& gravity);
    /// Whether queries with `UseGlobal` report triggers.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    /// Pushes transforms moved by game code into the world now, so queries see them before the next step.
    static void SyncTransforms();
};

}  // namespace Platform
