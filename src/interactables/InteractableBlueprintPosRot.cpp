#include "interactables/InteractableBlueprintPosRot.h"

#include <vector>

#include "interactables/GameSettings.h"
#include "interactables/InteractablePlacer.h"
#include "interactables/InteractableSpawnArgsPosRot.h"
#include "platform/data/Reflect.h"
#include "platform/input/Touch.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "ui/UIPlacementAdvice.h"

namespace Hypercasual::Template::GameplaySystem {

std::unique_ptr<AInteractableSpawnArgs> InteractableBlueprintPosRot::GetSpawnArgs() const {
    return std::make_unique<InteractableSpawnArgsPosRot>(transform().position(), transform().rotation());
}

void InteractableBlueprintPosRot::Update() {
    InteractablePlacer* placer = Placer();
    if (!placer) return;
    const std::vector<Platform::Finger> fingers = Platform::Touch::GetFingers();
    if (fingers.empty()) return;
    const bool released = fingers.front().up;
    Platform::RaycastHit hit;
    const bool hitFloor = CastPointer(hit);
    if (!_isPosSet) {
        if (hitFloor) ApplySpotRule(hit, WaterPlaceable());
        if (released) {
            if (IsAvailable())
                EnterRotationStage();
            else
                placer->Cancel();
        }
        return;
    }
    if (hitFloor) Aim(hit.point);
    if (released) {
        if (IsAvailable())
            placer->Place();
        else
            placer->Cancel();
    }
}

void InteractableBlueprintPosRot::EnterRotationStage() {
    _isPosSet = true;
    SetMaterial(GameSettings::Instance()->BlueprintSecondStage());
    HideSigns();
    if (Platform::GameObject* marker = secondStageTransform.Get()) marker->SetActive(true);
    if (UI::UIPlacementAdvice* advice = PlacementAdvice()) advice->SetText("blueprintRotate");
}

void InteractableBlueprintPosRot::Aim(const glm::vec3& target) {
    const glm::vec3 toTarget = target - transform().position();
    const glm::vec3 flat(toTarget.x, 0.0f, toTarget.z);
    // Straight below or above the ghost there is no direction to take: the facing stays.
    if (glm::length(flat) < 1e-5f) return;
    transform().SetForward(glm::normalize(flat));
    glm::vec3 euler = transform().localEulerAngles();
    euler.y = SnapYaw(euler.y);
    transform().SetLocalEulerAngles(euler);
}

void InteractableBlueprintPosRot::Reflect(Platform::Fields& f) {
    AInteractableBlueprint::Reflect(f);
    f("secondStageTransform", secondStageTransform);
}

}  // namespace Hypercasual::Template::GameplaySystem
