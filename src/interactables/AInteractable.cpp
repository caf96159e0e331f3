/*
 * Keeps the busy flag and the selection panel of an interactable. The panel starts hidden;
 * SelectPlaced shows it and LateUpdate then turns it towards the level camera each frame until
 * UnselectPlaced hides it. The placer and camera arrive through InitPlaced or SelectPlaced, and
 * removal is passed on to that placer.
 */
#include "interactables/AInteractable.h"

#include <glm/glm.hpp>

#include "interactables/InteractablePlacer.h"
#include "interactables/InteractablePlacer.h"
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

void AInteractable::InitPlaced(const AInteractableSpawnArgs& spawnArgs) {
    // Runs first because a kind's Init may throw on a wrong record; the placer and camera then
    // keep their earlier values.
    Init(&spawnArgs);
    _placer = spawnArgs.placer;
    _camera = spawnArgs.camera;
}

// The placer hands over the camera of the level's rig; a stage without a rig uses the main one.
Platform::Camera* AInteractable::LevelCamera() const {
    if (Platform::Camera* camera = _camera.Get()) return camera;
    return Platform::Camera::main();
}

void AInteractable::SelectPlaced(InteractablePlacer* placer, Platform::Camera* camera) {
    // Null arguments leave the stored placer and camera in place, so a plain call reuses those
    // from InitPlaced.
    if (placer) _placer = placer;
    if (camera) _camera = camera;
    Platform::GameObject* panel = canvas.Get();
    // Without a panel the interactable never counts as selected.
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
    if (InteractablePlacer* placer = _placer.Get()) placer->Deconstruct(this);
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
    // Skipped when camera and panel practically coincide, since normalizing a zero-length vector
    // gives no valid direction.
    if (glm::length(toCamera) > 0.00001f) panel->transform().SetForward(glm::normalize(toCamera));
}

void AInteractable::Reflect(Platform::Fields& f) {
    f("canBeBusy", canBeBusy)("canvas", canvas);
}

}  // namespace Hypercasual::Template::GameplaySystem
