#pragma once

#include <glm/glm.hpp>

#include "interactables/AInteractable.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Transform.h"

namespace Platform {
class Transform;
}

namespace Hypercasual::Template::GameplaySystem {

/// A catapult: a walker on the floor hops onto `JumpPoint`, turning to its facing, and is flung along the
/// catapult's own facing.
class InteractableThrower final : public AInteractable {
public:
    PLATFORM_TYPE(InteractableThrower)

    /// The walker's reaction to this kind.
    void React(IWalker& walker, bool isEnter) override { if (isEnter) walker.Throw(*this); }

    static constexpr int kThrow = Platform::Animator::StringToHash("Throw");

    float JumpVelocity() const { return jumpVelocity; }
    float ForwardVelocity() const { return forwardVelocity; }
    Platform::Transform* JumpPoint() const { return jumpPoint.Get(); }
    float AnimJumpPower() const { return animJumpPower; }
    float AnimJumpDuration() const { return animJumpDuration; }
    /// The walker's heading after the throw: the catapult's facing, flat.
    glm::vec3 LaunchDirection() const;
    /// The velocity a thrown walker leaves the cup with (shared by the run and the placement preview).
    glm::vec3 LaunchVelocity() const {
        return glm::vec3(0.0f, jumpVelocity, 0.0f) + LaunchDirection() * forwardVelocity;
    }

    /// Plays the catapult's throw.
    void Animate();

    /// Requires an `InteractableSpawnArgsPosRot`.
    void Init(const AInteractableSpawnArgs* spawnArgs) override;
    void Reflect(Platform::Fields& fields) override;

private:
    float jumpVelocity = 0.0f;
    float forwardVelocity = 0.0f;
    Platform::Ref<Platform::Transform> jumpPoint;
    float animJumpPower = 0.0f;
    float animJumpDuration = 0.0f;
    Platform::Ref<Platform::Animator> animator;
};

}  // namespace Hypercasual::Template::GameplaySystem
