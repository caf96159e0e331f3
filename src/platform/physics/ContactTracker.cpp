/*
 * Compares the contacts Bullet left after a step with those remembered from the step before and
 * turns the differences into callbacks. Collect has to run after the step and before Dispatch: it
 * reads the manifolds into sorted key lists, merges them with the remembered pairs and fills the
 * event queue. Dispatch plays that queue through DeliverToSide and DeliverTo down to the
 * components. Handlers may remove colliders meanwhile, so ColliderRemoved works on the same pairs
 * and queue, with entered flags and done marks recording which exits are still owed.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/data/FatalError.h"
#include "platform/loop/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace Platform {

void PhysicsWorld::ContactTracker::ColliderRemoved(Collider& collider, std::uint64_t serial,
                                                   const Ref<GameObject>& ownObject,
                                                   const Ref<GameObject>& bodyObject, bool notify) {
    // Solid pairs are dropped without a callback, as there is no hook for the end of a collision.
    std::erase_if(_contactPairs, [&](const PairKey& k) { return k.Has(serial); });
    if (notify) {
        DeliverExitsOf(collider, serial, ownObject, bodyObject);
    } else {
        std::erase_if(_triggerPairs, [&](const TriggerPair& p) { return p.key.Has(serial); });
    }
}

// Works in two passes: the manifolds are first boiled down to sortable entries, then each sorted
// list is walked side by side with the sorted pairs of the last step. Scratch vectors are members
// so their capacity is reused from step to step.
void PhysicsWorld::ContactTracker::Collect() {
    BulletWorld& m = _world;
    _contactScratch.clear();
    _triggerScratch.clear();
    const int manifolds = m.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        // Bullet can keep a manifold for a pair whose shapes are near but have no contact point.
        if (points == 0) continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const bool trigger = ((a->getCollisionFlags() | b->getCollisionFlags()) &
                              btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        // Two solids that cannot be pushed never report a collision; a trigger overlap between
        // such objects still counts.
        if (!trigger && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) continue;
        if (BulletWorld::IsSingle(a) && BulletWorld::IsSingle(b)) {
            // One collider on each side: one entry stands for every point of the manifold.
            bool touching = !trigger;
            // A solid pair passes at once, since any kept point counts as touching. A trigger
            // needs at least one point at distance zero or less.
            for (int j = 0; j < points && !touching; ++j)
                touching = manifold->getContactPoint(j).getDistance() <= 0.0f;
            if (!touching) continue;
            const ColliderState* ca = BulletWorld::Resolve(a, -1);
            const ColliderState* cb = BulletWorld::Resolve(b, -1);
            if (trigger) {
                _triggerScratch.push_back(PairKey::Of(ca->serial, cb->serial));
            } else {
                // Point -1 stands for the whole manifold. Serials 7 on the first body and 3 on the
                // second give key {3, 7} with swapped set, so the points can later be read from
                // the right side.
                _contactScratch.push_back(
                    ContactEntry{PairKey::Of(ca->serial, cb->serial), i, -1, cb->serial < ca->serial});
            }
            continue;
        }
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            // Triggers report real overlap only; points kept within the breaking distance do not count.
            if (trigger && point.getDistance() > 0.0f) continue;
            // With several colliders on a side, the point's child index tells which one was
            // touched, so one manifold can feed several pairs.
            const ColliderState* ca = BulletWorld::Resolve(a, point.m_index0);
            const ColliderState* cb = BulletWorld::Resolve(b, point.m_index1);
            if (!ca || !cb) continue;
            if (trigger) {
                _triggerScratch.push_back(PairKey::Of(ca->serial, cb->serial));
            } else {
                _contactScratch.push_back(
                    ContactEntry{PairKey::Of(ca->serial, cb->serial), i, j, cb->serial < ca->serial});
            }
        }
    }

    _events.clear();
    _enters.clear();
    _stays.clear();
    _collisions.clear();

    // Triggers: merge the overlaps found now with those of the last step.
    std::sort(_triggerScratch.begin(), _triggerScratch.end());
    // Several points of one pair each pushed the same key; one is enough for an overlap.
    _triggerScratch.erase(std::unique(_triggerScratch.begin(), _triggerScratch.end()), _triggerScratch.end());
    _triggerNext.clear();
    auto refs = [&](const PairKey& key, Event& e) {
        // Sides are looked up by serial, as a remembered pair may name a collider that has left;
        // its reference then stays null.
        ColliderState* sa = m.Find(key.a);
        ColliderState* sb = m.Find(key.b);
        e.a = sa ? sa->owner : nullptr;
        e.b = sb ? sb->owner : nullptr;
    };
    // A pair that stopped overlapping exits, unless neither side ever saw it enter.
    auto exitPair = [&](const TriggerPair& gone) {
        if (!gone.enteredA && !gone.enteredB) return;
        Event e = Event::Make(Event::Kind::TriggerExit, gone.key);
        refs(gone.key, e);
        e.enteredA = gone.enteredA;
        e.enteredB = gone.enteredB;
        _events.push_back(std::move(e));
    };
    std::size_t p = 0;
    // Both lists are sorted, so one pass is enough. With {1,2} and {1,4} remembered and {1,4} and
    // {2,3} found now, {1,2} exits, {1,4} carries on with its flags and {2,3} is new.
    for (const PairKey& key : _triggerScratch) {
        while (p < _triggerPairs.size() && _triggerPairs[p].key < key) exitPair(_triggerPairs[p++]);
        TriggerPair next{key};
        if (p < _triggerPairs.size() && _triggerPairs[p].key == key) {
            next = _triggerPairs[p++];
        }
        // The pair counts as staying only once both sides heard the enter. If just one did, the
        // event is an enter again, and Dispatch then calls only the side that missed it.
        Event e = Event::Make(
            next.enteredA && next.enteredB ? Event::Kind::TriggerStay : Event::Kind::TriggerEnter, key);
        refs(key, e);
        (e.kind == Event::Kind::TriggerStay ? _stays : _enters).push_back(std::move(e));
        _triggerNext.push_back(next);
    }
    // Remembered pairs beyond the last key found now have all stopped overlapping.
    for (; p < _triggerPairs.size(); ++p) exitPair(_triggerPairs[p]);
    // The list stays sorted by key, which FindPair relies on, and Dispatch sets the entered flags
    // in it.
    std::swap(_triggerPairs, _triggerNext);

    // Contacts: the pairs touching now that did not touch after the last step start a collision.
    std::sort(_contactScratch.begin(), _contactScratch.end());
    _contactKeys.clear();
    std::size_t old = 0;
    // Each round takes the run of entries sharing a key, so a pair touching at many points or
    // through several manifolds makes a single event.
    for (std::size_t i = 0; i < _contactScratch.size();) {
        const PairKey key = _contactScratch[i].key;
        std::size_t end = i;
        while (end < _contactScratch.size() && _contactScratch[end].key == key) ++end;
        // Recorded for known pairs too; otherwise a lasting contact would look new at every second
        // step.
        _contactKeys.push_back(key);
        while (old < _contactPairs.size() && _contactPairs[old] < key) ++old;
        const bool known = old < _contactPairs.size() && _contactPairs[old] == key;
        if (!known) {
            ColliderState* sa = m.Find(key.a);
            ColliderState* sb = m.Find(key.b);
            Event e = Event::Make(Event::Kind::CollisionEnter, key);
            e.a = sa->owner;
            e.b = sb->owner;
            // Two slots are added per event. With 4 collisions stored, side a gets index 4 and
            // side b index 5. The references are taken after the resize, which may move the
            // elements.
            e.collision = static_cast<int>(_collisions.size());
            _collisions.resize(_collisions.size() + 2);
            Collision& forA = _collisions[_collisions.size() - 2];
            Collision& forB = _collisions.back();
            forA.collider = sb->owner;
            forA.rigidbody = sb->body ? sb->body->owner : nullptr;
            forB.collider = sa->owner;
            forB.rigidbody = sa->body ? sa->body->owner : nullptr;
            const glm::vec3 va = VelocityOf(sa);
            const glm::vec3 vb = VelocityOf(sb);
            // Each side sees the other's velocity minus its own: if a moves at (2, 0, 0) towards a
            // still b, a receives (-2, 0, 0) and b receives (2, 0, 0).
            forA.relativeVelocity = vb - va;
            forB.relativeVelocity = va - vb;
            for (std::size_t k = i; k < end; ++k) {
                const ContactEntry& entry = _contactScratch[k];
                const btPersistentManifold* manifold =
                    m.dispatcher.getManifoldByIndexInternal(entry.manifold);
                // An entry for a whole manifold covers points 0 up to the count; an entry for
                // point 3 covers just 3.
                const int first = entry.point < 0 ? 0 : entry.point;
                const int last = entry.point < 0 ? manifold->getNumContacts() : entry.point + 1;
                for (int j = first; j < last; ++j) {
                    const btManifoldPoint& point = manifold->getContactPoint(j);
                    // Bullet's normal points from its second body towards its first.
                    const glm::vec3 normalOnB = ToGlm(point.m_normalWorldOnB);
                    const glm::vec3 onFirst = ToGlm(point.getPositionWorldOnA());
                    const glm::vec3 onSecond = ToGlm(point.getPositionWorldOnB());
                    // When a is the manifold's first body, Bullet's normal already points towards
                    // a and is negated for b; when swapped, it is the other way round. Each side
                    // gets the point on the other's surface.
                    const bool aIsFirst = !entry.swapped;
                    forA.contacts.push_back(ContactPoint{aIsFirst ? onSecond : onFirst,
                                                         aIsFirst ? normalOnB : -normalOnB,
                                                         point.getDistance(), sa->owner, sb->owner});
                    forB.contacts.push_back(ContactPoint{aIsFirst ? onFirst : onSecond,
                                                         aIsFirst ? -normalOnB : normalOnB,
                                                         point.getDistance(), sb->owner, sa->owner});
                }
            }
            _events.push_back(std::move(e));
        }
        i = end;
    }
    std::swap(_contactPairs, _contactKeys);

    // Exits first, then collisions, trigger enters and stays.
    for (Event& e : _enters) _events.push_back(std::move(e));
    for (Event& e : _stays) _events.push_back(std::move(e));
}

// Plays the queue in order. Between the two sides of an event the colliders are checked again,
// because the first handler may have disabled or destroyed either.
void PhysicsWorld::ContactTracker::Dispatch() {
    if (_events.empty()) return;
    // A guard rather than code at the end, because a FatalError leaves through here and the queue
    // must still be emptied and the dispatching flag lowered.
    struct Guard {
        ContactTracker& tracker;
        ~Guard() {
            tracker._dispatching = false;
            tracker._events.clear();
            tracker._collisions.clear();
        }
    } guard{*this};
    _dispatching = true;
    for (std::size_t i = 0; i < _events.size(); ++i) {
        if (_events[i].done) continue;
        // Marked before delivery, so a handler that removes one of the colliders does not make
        // DeliverExitsOf send this exit a second time.
        _events[i].done = true;
        const Event e = _events[i];
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        switch (e.kind) {
            case Event::Kind::TriggerExit:
                // Both are still in the world: a collider leaving it delivers its pending exits itself.
                if (!a || !b) break;
                if (e.enteredA) DeliverToSide(*a, Hook::TriggerExit, *b, nullptr);
                // The references are read again here, since the raw pointers may dangle after the
                // first side's handlers.
                if (e.enteredB && e.b && e.a) DeliverToSide(*b, Hook::TriggerExit, *a, nullptr);
                break;
            case Event::Kind::CollisionEnter:
                if (!IsCurrent(a, e.key.a) || !IsCurrent(b, e.key.b)) break;
                DeliverToSide(*a, Hook::CollisionEnter, *b,
                              &_collisions[static_cast<std::size_t>(e.collision)]);
                if (IsCurrent(e.a.Get(), e.key.a) && IsCurrent(e.b.Get(), e.key.b))
                    DeliverToSide(*b, Hook::CollisionEnter, *a,
                                  &_collisions[static_cast<std::size_t>(e.collision) + 1]);
                break;
            case Event::Kind::TriggerEnter:
            case Event::Kind::TriggerStay: {
                const Hook hook =
                    e.kind == Event::Kind::TriggerEnter ? Hook::TriggerEnter : Hook::TriggerStay;
                if (!IsCurrent(a, e.key.a) || !IsCurrent(b, e.key.b)) break;
                // The pair is missing when an earlier handler took one of the colliders out of the
                // world.
                TriggerPair* pair = FindPair(e.key);
                if (!pair) break;
                // A side hears a stay only after it heard the enter.
                if (hook == Hook::TriggerEnter ? !pair->enteredA : pair->enteredA) {
                    // Set before the call: if the handler disables a collider, DeliverExitsOf
                    // already sees the enter and sends the matching exit.
                    pair->enteredA = true;
                    DeliverToSide(*a, hook, *b, nullptr);
                }
                if (!IsCurrent(e.a.Get(), e.key.a) || !IsCurrent(e.b.Get(), e.key.b)) break;
                // Looked up afresh, because the handler may have erased pairs and shifted the list
                // under the old pointer.
                pair = FindPair(e.key);
                if (pair && (hook == Hook::TriggerEnter ? !pair->enteredB : pair->enteredB)) {
                    pair->enteredB = true;
                    DeliverToSide(*b, hook, *a, nullptr);
                }
                break;
            }
        }
    }
}

// Gathers the exits the leaving collider still owes, from the queue and from the remembered pairs,
// removes them from both and only then calls handlers. The local list keeps the loop independent
// of changes those handlers make to the pairs.
void PhysicsWorld::ContactTracker::DeliverExitsOf(Collider& collider, std::uint64_t serial,
                                                  const Ref<GameObject>& ownObject,
                                                  const Ref<GameObject>& bodyObject) {
    BulletWorld& m = _world;
    struct Exit {
        Ref<Collider> other;
        bool selfEntered;
        bool otherEntered;
    };
    std::vector<Exit> exits;
    // Exits of this step still waiting in the queue go now, while the collider is still readable.
    if (_dispatching) {
        for (Event& e : _events) {
            if (e.done || e.kind != Event::Kind::TriggerExit || !e.key.Has(serial)) continue;
            // Takes the event over from Dispatch, which skips events marked done.
            e.done = true;
            // Pairs are stored by lower serial, so the leaving collider can be either side. For
            // serial 7 in key {3, 7} it is b, and enteredB is its own flag.
            const bool selfIsA = e.key.a == serial;
            exits.push_back(Exit{selfIsA ? e.b : e.a, selfIsA ? e.enteredA : e.enteredB,
                                 selfIsA ? e.enteredB : e.enteredA});
        }
    }
    for (const TriggerPair& pair : _triggerPairs) {
        if (!pair.key.Has(serial)) continue;
        const bool selfIsA = pair.key.a == serial;
        ColliderState* other = m.Find(selfIsA ? pair.key.b : pair.key.a);
        if (!other) continue;
        exits.push_back(Exit{other->owner, selfIsA ? pair.enteredA : pair.enteredB,
                             selfIsA ? pair.enteredB : pair.enteredA});
    }
    // Erased before any callback, so a nested removal cannot find these pairs again, and before
    // the quiet check, so a quiet removal forgets them as well.
    std::erase_if(_triggerPairs, [&](const TriggerPair& p) { return p.key.Has(serial); });
    if (_quiet) return;
    const Ref<Collider> self(&collider);
    for (const Exit& exit : exits) {
        // Any handler may destroy either collider: look both up again before each delivery.
        if (exit.otherEntered && self && exit.other)
            DeliverToSide(*exit.other, Hook::TriggerExit, collider, nullptr);
        if (!exit.selfEntered) continue;
        // The leaving side uses the objects passed in: with its state gone, BodyObjectOf could no
        // longer find the body.
        if (self && exit.other) DeliverTo(ownObject, Hook::TriggerExit, *exit.other, nullptr);
        if (self && exit.other) DeliverTo(bodyObject, Hook::TriggerExit, *exit.other, nullptr);
    }
}

// Calls the components on the collider's own object, then those on its body's object when that is
// a different one.
void PhysicsWorld::ContactTracker::DeliverToSide(Collider& receiver, Hook hook, Collider& other,
                                                 const Collision* collision) {
    const Ref<Collider> receiverRef(&receiver);
    const Ref<Collider> otherRef(&other);
    // Found before the first delivery, whose handlers may detach the collider from its body.
    const Ref<GameObject> bodyObject = BodyObjectOf(receiver);
    DeliverTo(Ref<GameObject>(&receiver.gameObject()), hook, other, collision);
    if (bodyObject && receiverRef && otherRef) DeliverTo(bodyObject, hook, other, collision);
}

// Calls one hook on the object's components, working from a copy of the component list so that
// handlers can add or remove components. Destroyed or inactive objects hear nothing.
void PhysicsWorld::ContactTracker::DeliverTo(const Ref<GameObject>& objectRef, Hook hook, Collider& other,
                                             const Collision* collision) {
    GameObject* object = objectRef.Get();
    if (!object || object->IsDestroyed() || !object->activeInHierarchy()) return;
    // Lists are added when a nesting depth is first reached and then kept for reuse.
    if (_receiverLists.size() <= _receiverDepth) _receiverLists.emplace_back();
    std::vector<Ref<Component>>& receivers = _receiverLists[_receiverDepth];
    receivers.clear();
    for (const auto& c : object->components()) receivers.emplace_back(c.get());
    ++_receiverDepth;
    // Lowers the depth on every way out, including a FatalError, so the next delivery starts on
    // the right list.
    struct Depth {
        std::size_t& depth;
        ~Depth() { --depth; }
    } depth{_receiverDepth};
    const Ref<Collider> otherRef(&other);
    // Index, not iterator: a nested callback may grow the outer list of lists.
    const std::size_t level = _receiverDepth - 1;
    for (std::size_t i = 0; i < _receiverLists[level].size(); ++i) {
        Component* c = _receiverLists[level][i].Get();
        // Checked for each component, since an earlier handler may have destroyed or disabled it,
        // or destroyed the other collider.
        if (!c || !c->IsActiveAndEnabled() || !otherRef) continue;
        try {
            switch (hook) {
                case Hook::CollisionEnter:
                    // Only collision events pass a non-null collision; the trigger hooks get
                    // nullptr and never read it.
                    c->OnCollisionEnter(*collision);
                    break;
                case Hook::TriggerEnter:
                    c->OnTriggerEnter(other);
                    break;
                case Hook::TriggerStay:
                    c->OnTriggerStay(other);
                    break;
                case Hook::TriggerExit:
                    c->OnTriggerExit(other);
                    break;
            }
        } catch (const FatalError&) {
            // Fatal errors stop the dispatch; other standard exceptions are logged and the
            // remaining components are still called.
            throw;
        } catch (const std::exception& e) {
            // Indexed by Hook, so the order must match the enum: TriggerStay is 2 and picks the
            // third name.
            static constexpr const char* kNames[] = {"OnCollisionEnter", "OnTriggerEnter", "OnTriggerStay",
                                                     "OnTriggerExit"};
            Log::Error("Exception in {}.{} on '{}': {}", c->TypeName(), kNames[static_cast<int>(hook)],
                       c->gameObject().name(), e.what());
        }
    }
}

Ref<GameObject> PhysicsWorld::ContactTracker::BodyObjectOf(const Collider& collider) {
    const ColliderState* s = collider._state;
    if (!s || !s->body) return nullptr;
    GameObject* object = &s->body->owner->gameObject();
    // Null when the body sits on the collider's own object, which would otherwise be called twice
    // for one event.
    return object == &collider.gameObject() ? nullptr : object;
}

bool PhysicsWorld::ContactTracker::IsCurrent(const Collider* collider, std::uint64_t serial) {
    // Comparing serials also rejects a collider that is back in the world under a different
    // registration from the one the event was made for.
    return collider && collider->_state && collider->_state->serial == serial;
}

PhysicsWorld::ContactTracker::TriggerPair* PhysicsWorld::ContactTracker::FindPair(const PairKey& key) {
    // Binary search by key. The pointer returned holds only until the pair list changes.
    auto it = std::lower_bound(_triggerPairs.begin(), _triggerPairs.end(), key,
                               [](const TriggerPair& p, const PairKey& k) { return p.key < k; });
    return it != _triggerPairs.end() && it->key == key ? &*it : nullptr;
}

// Gives the velocity from before the collision was resolved. The step has already altered a
// dynamic body's current velocity, so the value saved at its start is used; a kinematic body is
// not changed by contacts and is read directly.
glm::vec3 PhysicsWorld::ContactTracker::VelocityOf(const ColliderState* s) {
    if (!s || !s->body) return glm::vec3(0.0f);
    if (s->body->body->isKinematicObject()) return ToGlm(s->body->body->getLinearVelocity());
    return s->body->stepStartVelocity;
}

}  // namespace Platform
