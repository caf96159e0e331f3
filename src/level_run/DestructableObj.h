#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "core/RandomizedValueFloat.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Platform {
class BoxCollider;
class Rigidbody;
class Transform;
}  // namespace Platform

namespace Hypercasual::Template::GameplaySystem {

/// A breakable wall: a whole model until a hammer hit, then scattered pieces.
class DestructableObj final : public Platform::Component {
public:
    PLATFORM_TYPE(DestructableObj)

    /// Opens the wall and pushes its pieces away from `forceSource`; a broken wall is pushed again.
    void Destruct(const glm::vec3& forceSource, const RandomizedValueFloat& forcePower);
    bool IsBroken() const { return _isBroken; }

    void Reflect(Platform::Fields& fields) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Ref<Platform::BoxCollider> boxCollider;
    Platform::Ref<Platform::Transform> whole;
    Platform::Ref<Platform::Transform> broken;
    std::vector<Platform::Ref<Platform::Rigidbody>> brokenRigidbodies;
    bool _isBroken = false;
};

}  // namespace Hypercasual::Template::GameplaySystem
