#include "level_run/CameraMovement.h"

#include <vector>

#include "interactables/GameSettings.h"
#include "interactables/InteractableFinish.h"
#include "interactables/InteractablePlacer.h"
#include "level_run/GameLevel.h"
#include "platform/data/Reflect.h"
#include "platform/input/Input.h"
#include "platform/input/Touch.h"
#include "platform/loop/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"

namespace Hypercasual::Template::GameplaySystem {

namespace {

glm::vec3 Flatten(const glm::vec3& v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

void CameraMovement::Init(Platform::BoxCollider* limitsCol) {
    _limitsCol = limitsCol;
    _isInited = true;
}

float CameraMovement::StepAxis(float value, float delta, float centre, float size) {
    const float next = value + delta;
    if (next > centre + size / 2.0f || next < centre - size / 2.0f) return value;
    return next;
}

void CameraMovement::Update() {
    if (!_isInited) return;
    if (InteractablePlacer* p = placer.Get(); p && p->IsPlacing()) return;
    if (Platform::EventSystem* events = eventSystem.Get(); events && events->IsPointerOverUI()) return;
    if (Platform::Input::GetMouseButton(1) && !Platform::Input::GetMouseButton(0)) return;
    Platform::BoxCollider* limits = _limitsCol.Get();
    if (!limits) return;

    glm::vec3 m(0.0f);
    const std::vector<Platform::Finger> fingers = Platform::Touch::GetFingers();
    if (!fingers.empty()) {
        const glm::vec2 d = fingers.front().scaledDelta;
        // The level follows the finger, so the rig moves against it.
        m = -(Flatten(transform().up() * d.y) + Flatten(transform().right() * d.x));
    }
    const float step = GameSettings::Instance()->CameraMovementSpeed() * Platform::Time::DeltaTime();
    const glm::vec3 centre = limits->transform().position();
    const glm::vec3 size = limits->size();
    glm::vec3 p = transform().position();
    p.x = StepAxis(p.x, m.x * step, centre.x, size.x);
    p.z = StepAxis(p.z, m.z * step, centre.z, size.z);
    p.y += m.y * step;
    transform().SetPosition(p);
}

void CameraMovement::OnLevelComplete() {
    _isInited = false;
    GameLevel* level = GameLevel::Instance();
    InteractableFinish* finish =
        level ? level->gameObject().GetComponentInChildren<InteractableFinish>() : nullptr;
    if (!finish) return;
    if (Platform::Transform* view = finish->CameraPos()) {
        Platform::Tween::Move(transform(), view->position(), kFlightDuration)
            .SetEase(Platform::Ease::InOutSine);
        Platform::Tween::Rotate(transform(), view->eulerAngles(), kFlightDuration)
            .SetEase(Platform::Ease::InOutSine);
    }
    if (Platform::Transform* fireworks = finish->Fireworks()) fireworks->gameObject().SetActive(true);
}

void CameraMovement::Reflect(Platform::Fields& f) {
    f("placer", placer)("eventSystem", eventSystem)("camera", camera);
}

}  // namespace Hypercasual::Template::GameplaySystem
