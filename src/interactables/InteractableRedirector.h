#pragma once

#include "interactables/AInteractable.h"

namespace Hypercasual::Template::GameplaySystem {

/// An arrow: a walker entering it takes the arrow's horizontal facing as its direction.
class InteractableRedirector final : public AInteractable {
public:
    PLATFORM_TYPE(InteractableRedirector)

    /// The walker's reaction to this kind.
    void React(IWalker& walker, bool isEnter) override { if (isEnter) walker.Redirect(*this); }

    /// Authored but read by no behaviour.
    float JumpVelocity() const { return jumpVelocity; }
    float ForwardVelocity() const { return forwardVelocity; }

    /// Requires an `InteractableSpawnArgsPosRot`.
    void Init(const AInteractableSpawnArgs* spawnArgs) override;
    void Reflect(Platform::Fields& fields) override;

private:
    float jumpVelocity = 0.0f;
    float forwardVelocity = 0.0f;
};

}  // namespace Hypercasual::Template::GameplaySystem
