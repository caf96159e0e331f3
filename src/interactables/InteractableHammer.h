#pragma once

#include "interactables/AInteractable.h"

namespace Hypercasual::Template::GameplaySystem {

/// A single-use pickup: the first walker on the floor to touch it swings a hammer.
class InteractableHammer final : public AInteractable {
public:
    PLATFORM_TYPE(InteractableHammer)

    /// The walker's reaction to this kind (on entering and while staying).
    void React(IWalker& walker, bool isEnter) override { walker.Hammer(*this); }

    bool IsUsed() const { return _isUsed; }
    /// Marks it taken and destroys it; it still reads used for the rest of the frame.
    void MarkAsUsed();

    /// Requires an `InteractableSpawnArgsPos`; keeps the rotation it was created with.
    void Init(const AInteractableSpawnArgs* spawnArgs) override;

private:
    bool _isUsed = false;
};

}  // namespace Hypercasual::Template::GameplaySystem
