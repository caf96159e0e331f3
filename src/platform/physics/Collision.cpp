/*
 * Looks up the touched collider's object and transform on each call, giving null once the collider
 * is gone.
 */
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"

namespace Platform {

GameObject* Collision::gameObject() const {
    Collider* c = collider.Get();
    return c ? &c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    Collider* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

}  // namespace Platform
