/*
 * Carries a placement made with one drag: the ghost is moved under the finger frame by frame, and
 * the frame in which the finger lifts hands the outcome to the placer as placed, refused with a
 * reason, or cancelled.
 */
#include "interactables/InteractableBlueprintPos.h"

#include <vector>

#include "interactables/InteractablePlacer.h"
#include "interactables/InteractableSpawnArgsPos.h"
#include "platform/input/Touch.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem {

std::unique_ptr<AInteractableSpawnArgs> InteractableBlueprintPos::GetSpawnArgs() const {
    return std::make_unique<InteractableSpawnArgsPos>(transform().position());
}

void InteractableBlueprintPos::Update() {
    InteractablePlacer* placer = Placer();
    if (!placer) return;
    const std::vector<Platform::Finger> fingers = Platform::Touch::GetFingers();
    if (fingers.empty()) {
        placer->Cancel();
        return;
    }
    Platform::RaycastHit hit;
    // The spot is settled before the release is looked at, so a drop is judged by where the finger
    // is in this frame.
    if (CastPointer(hit, /*lifted=*/true)) ApplySpotRule(hit, /*acceptTrigger=*/false);
    if (fingers.front().up) {
        const bool overHud = IsGhostOverHud();
        if (IsAvailable() && !overHud)
            placer->Place();
        else if (!overHud && !RefusalId().empty())
            placer->Refuse(RefusalId());
        else
            placer->Cancel();
    }
}

}  // namespace Hypercasual::Template::GameplaySystem
