/*
 * Keeps each wall in the shared list that hammer hits scan, from `Awake` to `OnDestroy`, and
 * breaks it open on request. Breaking swaps the whole model for the broken one and then pushes
 * each piece outward.
 */
#include "level_run/DestructableObj.h"

#include <algorithm>

#include "level_run/DestructableCollection.h"
#include "platform/data/Reflect.h"
#include "platform/loop/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem {

void DestructableObj::Awake() {
    DestructableCollection::DestructableObjs.emplace_back(this);
}

void DestructableObj::OnDestroy() {
    auto& list = DestructableCollection::DestructableObjs;
    // `remove` only moves the kept entries forward; `erase` cuts off the leftover tail.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void DestructableObj::Destruct(const glm::vec3& forceSource, const RandomizedValueFloat& forcePower) {
    _isBroken = true;
    if (Platform::BoxCollider* c = boxCollider.Get()) c->SetEnabled(false);
    if (Platform::Transform* w = whole.Get()) w->gameObject().SetActive(false);
    if (Platform::Transform* b = broken.Get()) b->gameObject().SetActive(true);
    for (const auto& ref : brokenRigidbodies) {
        Platform::Rigidbody* body = ref.Get();
        if (!body) continue;
        const glm::vec3 away = body->transform().position() - forceSource;
        // A piece right at the source has no direction, and normalising a zero vector would divide
        // by zero, so it gets no push.
        const glm::vec3 d = glm::length(away) < 0.00001f ? glm::vec3(0.0f) : glm::normalize(away);
        body->AddForce(d * forcePower.Value(), Platform::ForceMode::Force);
        // The torque axis is the push direction itself, with a random strength from 0 to 3.
        body->AddTorque(d * Platform::Random::Range(0.0f, 1.0f) * 3.0f, Platform::ForceMode::Impulse);
    }
}

void DestructableObj::Reflect(Platform::Fields& f) {
    f("boxCollider", boxCollider)("whole", whole)("broken", broken)("brokenRigidbodies", brokenRigidbodies);
}

}  // namespace Hypercasual::Template::GameplaySystem
