#pragma once

#include "interactables/AInteractableBlueprint.h"

namespace Hypercasual::Template::GameplaySystem {

/// One stage: the ghost follows the finger and the release places it (jumper, hammer). A frame with no
/// finger at all gives up.
class InteractableBlueprintPos final : public AInteractableBlueprint {
public:
    PLATFORM_TYPE(InteractableBlueprintPos)

    /// An `InteractableSpawnArgsPos` with the ghost's world position.
    std::unique_ptr<AInteractableSpawnArgs> GetSpawnArgs() const override;

protected:
    void Update() override;
};

}  // namespace Hypercasual::Template::GameplaySystem
