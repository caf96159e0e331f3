#pragma once

#include "interactables/AInteractableBlueprint.h"

namespace Hypercasual::Template::GameplaySystem {

/// Two stages (redirector, thrower, box): the first drag chooses the spot, a second drag aims it in steps
/// of 15 degrees and its release places it. The aim follows the finger only outside the ghost's footprint
/// and a thumb's reach of its centre, so a tap there confirms the aim as it is. Frames without a finger
/// just wait.
class InteractableBlueprintPosRot final : public AInteractableBlueprint {
public:
    PLATFORM_TYPE(InteractableBlueprintPosRot)

    /// An `InteractableSpawnArgsPosRot` with the ghost's world position and snapped world rotation.
    std::unique_ptr<AInteractableSpawnArgs> GetSpawnArgs() const override;
    /// True once the spot is chosen and the ghost is being aimed.
    bool IsPosSet() const { return _isPosSet; }

    void ShowAsHint(Platform::Material* material) override;
    void Reflect(Platform::Fields& fields) override;

protected:
    void Update() override;

private:
    void EnterRotationStage();
    void Aim(const glm::vec3& target);
    /// Whether the finger only confirms the aim: over the footprint, or within `ThumbPixels()` of the
    /// ghost's centre (measured across the screen at the ghost).
    bool IsConfirmingTouch() const;

    Platform::Ref<Platform::GameObject> secondStageTransform;
    bool _isPosSet = false;
};

}  // namespace Hypercasual::Template::GameplaySystem
