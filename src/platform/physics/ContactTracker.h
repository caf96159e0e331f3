#pragma once

// Internal to the physics facility: only its own .cpp files include this header.

#include <compare>
#include <cstdint>
#include <vector>

#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Ref.h"

namespace Platform {

class Component;

/// Turns the contacts Bullet's step left into the step's callbacks by comparing them with the last step's,
/// and delivers them: trigger exits, then collision enters, trigger enters and trigger stays, each group in
/// pair order (the order the colliders were enabled). Handlers may change the world freely meanwhile: each
/// delivery checks that both colliders are still the ones the event was made for.
class PhysicsWorld::ContactTracker {
public:
    explicit ContactTracker(BulletWorld& world) : _world(world) {}

    /// Reads the dispatcher's manifolds after a step and queues the step's events.
    void Collect();
    /// Delivers the queued events.
    void Dispatch();
    /// The collider (its state already gone from the world) leaves its pairs; with `notify`, its trigger
    /// overlaps end with exit callbacks, delivered to `ownObject` and `bodyObject` for its side.
    void ColliderRemoved(Collider& collider, std::uint64_t serial, const Ref<GameObject>& ownObject,
                         const Ref<GameObject>& bodyObject, bool notify);
    /// While quiet (a scene unloading), colliders leave without exit callbacks.
    void SetQuiet(bool quiet) { _quiet = quiet; }

    /// The object of the body the collider belongs to, when that is not the collider's own object.
    static Ref<GameObject> BodyObjectOf(const Collider& collider);

    struct PairKey {
        std::uint64_t a = 0;  // the lower serial
        std::uint64_t b = 0;
        friend auto operator<=>(const PairKey&, const PairKey&) = default;
        bool Has(std::uint64_t s) const { return a == s || b == s; }
        static PairKey Of(std::uint64_t x, std::uint64_t y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }
    };

    struct TriggerPair {
        PairKey key;
        bool enteredA = false;
        bool enteredB = false;
    };

    struct ContactEntry {
        PairKey key;
        int manifold;
        int point;
        bool swapped;  // key.a lies on the manifold's second body

        friend bool operator<(const ContactEntry& x, const ContactEntry& y) {
            if (x.key != y.key) return x.key < y.key;
            if (x.manifold != y.manifold) return x.manifold < y.manifold;
            return x.point < y.point;
        }
    };

    struct Event {
        enum class Kind : std::uint8_t { TriggerExit, CollisionEnter, TriggerEnter, TriggerStay };
        Kind kind = Kind::TriggerExit;
        PairKey key;
        Ref<Collider> a;
        Ref<Collider> b;
        bool enteredA = false;
        bool enteredB = false;
        int collision = -1;  // index of side a's Collision; side b's follows it
        bool done = false;

        static Event Make(Kind kind, const PairKey& key) {
            Event e;
            e.kind = kind;
            e.key = key;
            return e;
        }
    };

    enum class Hook { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit };

private:
    void DeliverExitsOf(Collider& collider, std::uint64_t serial, const Ref<GameObject>& ownObject,
                        const Ref<GameObject>& bodyObject);
    void DeliverToSide(Collider& receiver, Hook hook, Collider& other, const Collision* collision);
    void DeliverTo(const Ref<GameObject>& object, Hook hook, Collider& other, const Collision* collision);
    TriggerPair* FindPair(const PairKey& key);
    static bool IsCurrent(const Collider* collider, std::uint64_t serial);
    static glm::vec3 VelocityOf(const ColliderState* state);

    BulletWorld& _world;
    std::vector<PairKey> _contactPairs;      // solid pairs touching after the last step
    std::vector<TriggerPair> _triggerPairs;  // trigger pairs overlapping after the last step
    std::vector<ContactEntry> _contactScratch;
    std::vector<PairKey> _contactKeys;
    std::vector<PairKey> _triggerScratch;
    std::vector<TriggerPair> _triggerNext;
    std::vector<Event> _events, _enters, _stays;
    std::vector<Collision> _collisions;
    bool _dispatching = false;
    bool _quiet = false;
    // One receiver list per nesting level, so a handler that causes more callbacks gets its own.
    std::vector<std::vector<Ref<Component>>> _receiverLists;
    std::size_t _receiverDepth = 0;
};

}  // namespace Platform
