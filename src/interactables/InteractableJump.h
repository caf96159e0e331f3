#pragma once

#include <glm/glm.hpp>

#include "interactables/AInteractable.h"
#include "platform/scene/Transform.h"

namespace Platform {
class Transform;
}

namespace Hypercasual::Template::GameplaySystem {

/// A spring pad: a walker on the floor hops onto `JumpPoint` and is fired up and along its own heading.
class InteractableJump final : public AInteractable {
public:
    PLATFORM_TYPE(InteractableJump)

    /// The walker's reaction to this kind.
    void React(IWalker& walker, bool isEnter) override { if (isEnter) walker.Jump(*this); }

    float JumpVelocity() const { return jumpVelocity; }
    float ForwardVelocity() const { return forwardVelocity; }
    /// Where the hop lands and the launch starts.
    Platform::Transform* JumpPoint() const { return jumpPoint.Get(); }
    /// Height of the hop above the straight line to `JumpPoint`.
    float AnimJumpPower() const { return animJumpPower; }
    float AnimJumpDuration() const { return animJumpDuration; }
    /// The velocity a walker heading along `direction` leaves the pad with: the run and the placement
    /// preview both take it from here.
    glm::vec3 LaunchVelocity(const glm::vec3& direction) const {
        return glm::vec3(0.0f, jumpVelocity, 0.0f) + direction * forwardVelocity;
    }

    /// Requires an `InteractableSpawnArgsPos`; keeps the rotation it was created with.
    void Init(const AInteractableSpawnArgs* spawnArgs) override;
    void Reflect(Platform::Fields& fields) override;

private:
    float jumpVelocity = 0.0f;
    float forwardVelocity = 0.0f;
    Platform::Ref<Platform::Transform> jumpPoint;
    float animJumpPower = 0.0f;
    float animJumpDuration = 0.0f;
};

}  // namespace Hypercasual::Template::GameplaySystem
