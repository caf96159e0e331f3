#include "interactables/AInteractable.h"

#include <glm/glm.hpp>

#include "interactables/InteractablePlacer.h"
#include "level_run/CameraMovement.h"
#include "level_run/GameLevel.h"
#include "platform/data/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"

namespace Hypercasual::Template::GameplaySystem {

void AInteractable::SetIsBusy(bool value) {
    if (canBeBusy || !value) _isBusy = value;
}

void AInteractable::Init(const AInteractableSpawnArgs*) {
    UnselectPlaced();
}

// The level's camera rig holds the camera the player looks through; a stage without a rig uses the main one.
Platform::Camera* AInteractable::LevelCamera() {
    if (GameLevel* level = GameLevel::Instance())
        if (CameraMovement* rig = level->GetCameraMovement(); rig && rig->Camera()) return rig->Camera();
    return Platform::Camera::main();
}

void AInteractable::SelectPlaced() {
    Platform::GameObject* panel = canvas.Get();
    if (!panel) return;
    if (auto* ui = panel->GetComponent<Platform::Canvas>()) ui->SetWorldCamera(LevelCamera());
    panel->SetActive(true);
    _isSelected = true;
}

void AInteractable::UnselectPlaced() {
    Platform::GameObject* panel = canvas.Get();
    if (!panel) return;
    panel->SetActive(false);
    _isSelected = false;
}

void AInteractable::CallDeconstruct() {
    GameLevel* level = GameLevel::Instance();
    if (InteractablePlacer* placer = level ? level->Placer() : nullptr) placer->Deconstruct(this);
}

void AInteractable::Start() {
    UnselectPlaced();
}

void AInteractable::LateUpdate() {
    if (!_isSelected) return;
    Platform::GameObject* panel = canvas.Get();
    Platform::Camera* camera = LevelCamera();
    if (!panel || !camera) return;
    const glm::vec3 toCamera = camera->transform().position() - panel->transform().position();
    if (glm::length(toCamera) > 0.00001f) panel->transform().SetForward(glm::normalize(toCamera));
}

void AInteractable::Reflect(Platform::Fields& f) {
    f("canBeBusy", canBeBusy)("canvas", canvas);
}

}  // namespace Hypercasual::Template::GameplaySystem
