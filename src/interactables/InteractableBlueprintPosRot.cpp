#include "interactables/InteractableBlueprintPosRot.h"

#include <vector>

#include "interactables/GameSettings.h"
#include "interactables/InteractablePlacer.h"
#include "interactables/InteractableSpawnArgsPosRot.h"
#include "platform/data/Reflect.h"
#include "platform/input/Touch.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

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
    if (!_isPosSet) {
        // The ghost is moved above a touching finger; once it is down the finger aims where it touches.
        const bool overHud = IsGhostOverHud();
        if (CastPointer(hit, /*lifted=*/true)) ApplySpotRule(hit, WaterPlaceable());
        if (released) {
            if (IsAvailable() && !overHud)
                EnterRotationStage();
            else if (!overHud && !RefusalId().empty())
                placer->Refuse(RefusalId());
            else
                placer->Cancel();
        }
        return;
    }
    const bool hitFloor = CastPointer(hit);
    // A touch on the UI is the UI's; it does not aim, and letting go there gives the placement up.
    const bool overShownHud = IsPointerOverHud(/*countPressedButton=*/false);
    if (hitFloor && !overShownHud && !IsConfirmingTouch()) Aim(hit.point);
    if (released) {
        if (IsAvailable() && !overShownHud)
            placer->Place();
        else
            placer->Cancel();
    }
}

bool InteractableBlueprintPosRot::IsConfirmingTouch() const {
    // A thumb confirming the aim lands on or near the ghost, a few pixels off its centre at best; aiming
    // at such a point would swing the ghost round at random.
    const Platform::Camera* camera = _camera.Get();
    if (!camera) return false;
    // Where the finger is, on the level of the ghost's base: what lies under the finger (a ledge, the
    // water below) must not make the same touch nearer or farther.
    const glm::vec3 position = transform().position();
    const Platform::Ray ray = camera->ScreenPointToRay(PointerPos());
    if (!(ray.direction.y < 0.0f)) return false;
    const float along = (position.y - ray.origin.y) / ray.direction.y;
    if (!(along > 0.0f)) return false;
    const glm::vec3 touch = ray.origin + along * ray.direction;
    if (IsInFootprint(touch)) return true;
    // The thumb's reach is taken across the screen at the ghost and laid round it on that level as a
    // circle, so a touch a set distance away aims alike whichever way it points; seen at a slant the
    // circle is a little shorter up and down the screen than across it.
    const glm::vec3 centre = camera->WorldToScreenPoint(position);
    const glm::vec3 across = camera->WorldToScreenPoint(position + camera->transform().right());
    if (centre.z <= 0.0f || across.z <= 0.0f) return false;
    const float pixelsPerUnit = glm::distance(glm::vec2(centre), glm::vec2(across));
    const glm::vec2 offset(touch.x - position.x, touch.z - position.z);
    return glm::length(offset) * pixelsPerUnit < ThumbPixels();
}

void InteractableBlueprintPosRot::EnterRotationStage() {
    _isPosSet = true;
    SetMaterial(GameSettings::Instance()->BlueprintSecondStage());
    HideSigns();
    if (Platform::GameObject* marker = secondStageTransform.Get()) marker->SetActive(true);
    if (InteractablePlacer* p = Placer()) {
        // Put down on a hint's spot, it starts at the hint's aim: a tap on it confirms the hint.
        const glm::vec3 at = transform().position();
        if (const auto pose = p->HintPoseNear(at); pose && glm::distance(pose->position, at) < 1e-3f)
            transform().SetRotation(pose->rotation);
        p->ShowAdvice("blueprintRotate");
    }
}

void InteractableBlueprintPosRot::ShowAsHint(Platform::Material* material) {
    if (Platform::GameObject* marker = secondStageTransform.Get()) marker->SetActive(true);
    AInteractableBlueprint::ShowAsHint(material);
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
