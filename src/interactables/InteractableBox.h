#pragma once

#include "interactables/AInteractable.h"

namespace Hypercasual::Template::GameplaySystem {

/// A crate; walkers meet it through its colliders alone.
class InteractableBox final : public AInteractable {
public:
    PLATFORM_TYPE(InteractableBox)

    /// Requires an `InteractableSpawnArgsPosRot`.
    void Init(const AInteractableSpawnArgs* spawnArgs) override;
};

}  // namespace Hypercasual::Template::GameplaySystem
