#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Ref.h"

namespace Platform {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// One point where two colliders touch, as the receiver of `OnCollisionEnter` sees it.
struct ContactPoint {
    /// World point on the surface of the other collider.
    glm::vec3 point{0.0f};
    /// Unit normal pointing from the other collider towards the receiver: the way the receiver is pushed.
    glm::vec3 normal{0.0f};
    /// Signed distance between the two surfaces along the normal; negative while they interpenetrate.
    float separation = 0.0f;
    /// The receiver's collider at this point (a body with several colliders touches with any of them).
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

/// What the receiver of `OnCollisionEnter` learns about a pair of colliders that started touching. Built
/// for each side after the physics step; references read null once their object is destroyed.
struct Collision {
    /// The collider touched.
    Ref<Collider> collider;
    /// The body the other collider belongs to; null for a static collider.
    Ref<Rigidbody> rigidbody;
    /// The touching points (at least one), normals towards the receiver.
    std::vector<ContactPoint> contacts;
    /// The other body's velocity minus the receiver's, both as they were when the step began (a static
    /// side counts as still; a kinematic side moves with the motion given to it this step).
    glm::vec3 relativeVelocity{0.0f};

    /// The other collider's object; null once destroyed.
    GameObject* gameObject() const;
    /// The other collider's transform; null once destroyed.
    Transform* transform() const;
};

}  // namespace Platform
