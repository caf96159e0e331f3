/*
 * Turns the pointer into a floor hit, judges that hit, and moves and colours the placement ghost
 * to match. Init comes first, since it stores the placer and the camera that CastPointer needs.
 * ApplySpotRule then tries a nearby hint through TryPose and otherwise the hit itself through
 * IsSpotAcceptable; both use Check to find obstacles. SetAvailable records the verdict, which
 * ApplySpotRule reads back to decide whether the ghost may stay where it is. ShowAsHint and
 * ShowRefused take the ghost out of this flow by clearing the placer and disabling the component.
 */
#include "interactables/AInteractableBlueprint.h"

#include <cmath>
#include <cstdint>

#include "core/InputProxy.h"
#include "interactables/GameSettings.h"
#include "interactables/InteractablePlacer.h"
#include "platform/data/Reflect.h"
#include "platform/input/Screen.h"
#include "platform/input/Touch.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace Hypercasual::Template::GameplaySystem {

// Both 22.5 and 37.5 give 30: their quotients 1.5 and 2.5 each round to the even 2.
float AInteractableBlueprint::SnapYaw(float degrees) {
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return 15.0f * std::nearbyint(degrees / 15.0f);
}

float AInteractableBlueprint::ThumbPixels() {
    const glm::vec2 screen(static_cast<float>(Platform::Screen::width()),
                           static_cast<float>(Platform::Screen::height()));
    return kThumbReferencePixels *
           Platform::Canvas::ScaleFactorFor(screen, Platform::Canvas::kReferenceResolution,
                                            Platform::ScreenMatchMode::Expand, 0.0f);
}

float AInteractableBlueprint::TouchLiftPixels() {
    const glm::vec2 screen(static_cast<float>(Platform::Screen::width()),
                           static_cast<float>(Platform::Screen::height()));
    return GameSettings::Instance()->TouchGhostLift() *
           Platform::Canvas::ScaleFactorFor(screen, Platform::Canvas::kReferenceResolution,
                                            Platform::ScreenMatchMode::Expand, 0.0f);
}

glm::vec2 AInteractableBlueprint::GhostPoint() const {
    const glm::vec2 pointer(PointerPos());
    // A real finger covers what is under it; the mouse, and the pointer of a recording cursor, do not.
    const InputProxy* input = InputProxy::Instance();
    // Tested before the fingers, so an override wins even while a finger is down.
    if (input && input->HasPointerOverride()) return pointer;
    const std::vector<Platform::Finger> touches = Platform::Touch::GetFingers(/*ignoreMouse=*/true);
    if (touches.empty()) return pointer;
    // Screen y grows upwards from the bottom left, so adding to it puts the ghost above the
    // finger.
    return pointer + glm::vec2(0.0f, TouchLiftPixels());
}

void AInteractableBlueprint::Awake() {
    // Filled from what is visible when the ghost is made, so a marker that starts hidden keeps its own look.
    if (autoFillRenders && renderers.empty()) {
        for (Platform::MeshRenderer* r : gameObject().GetComponentsInChildren<Platform::MeshRenderer>())
            renderers.emplace_back(r);
    }
}

// The ghost counts as available before any spot has been tested, so a first bad hit close to it
// leaves it standing where it is.
void AInteractableBlueprint::Init(InteractablePlacer* p) {
    placer = p;
    SetAvailable(true);
    _camera = Platform::Camera::main();
    if (p) p->ShowAdvice("blueprintPlace");
}

bool AInteractableBlueprint::Check(const glm::vec3& checkPos) const {
    std::uint32_t mask = 0;
    for (const std::string& name : checkLayers) {
        const int layer = Platform::Layers::NameToLayer(name);
        // An unknown layer name gives a negative index, which must not reach the shift; such a
        // name is skipped.
        if (layer >= 0) mask |= 1u << layer;
    }
    Platform::BoxCollider* box = castingCol.Get();
    // Without a footprint box nothing can overlap, so each spot passes here, while IsInFootprint
    // then contains no point.
    if (!box) return true;
    const glm::vec3 centre = checkPos + box->center();
    // The query takes half extents: a box of size (2, 1, 4) is passed as (1, 0.5, 2).
    const glm::vec3 halfExtents = box->size() * 0.5f;
    return Platform::Physics::OverlapBox(centre, halfExtents, box->transform().rotation(), mask,
                                         Platform::QueryTriggerInteraction::Collide)
        .empty();
}

void AInteractableBlueprint::SetAvailable(bool value) {
    _isAvailable = value;
    GameSettings* settings = GameSettings::Instance();
    SetMaterial(value ? settings->BlueprintAvailable() : settings->BlueprintUnavailable());
    if (Platform::GameObject* tick = availableSign.Get()) tick->SetActive(value);
    if (Platform::GameObject* cross = unavailableSign.Get()) cross->SetActive(!value);
}

void AInteractableBlueprint::HideSigns() {
    if (Platform::GameObject* tick = availableSign.Get()) tick->SetActive(false);
    if (Platform::GameObject* cross = unavailableSign.Get()) cross->SetActive(false);
}

void AInteractableBlueprint::SetMaterial(Platform::Material* material) {
    for (auto& r : renderers) {
        if (Platform::MeshRenderer* renderer = r.Get()) renderer->material = material;
    }
}

void AInteractableBlueprint::ShowAsHint(Platform::Material* material) {
    placer = nullptr;
    SetEnabled(false);
    HideSigns();
    // Passing true reaches hidden children as well, unlike the fill in Awake, so a part shown
    // later already has the hint's look.
    for (Platform::MeshRenderer* r : gameObject().GetComponentsInChildren<Platform::MeshRenderer>(true)) {
        r->material = material;
        r->color = Platform::Color{};
        r->castShadows = false;
    }
}

// Gives false without a camera or input proxy, or when no floor lies within kRayLength; read the
// hit only after true.
bool AInteractableBlueprint::CastPointer(Platform::RaycastHit& hit, bool lifted) const {
    Platform::Camera* camera = _camera.Get();
    InputProxy* input = InputProxy::Instance();
    if (!camera || !input) return false;
    const Platform::Ray ray =
        camera->ScreenPointToRay(lifted ? glm::vec3(GhostPoint(), 0.0f) : input->GetMousePos());
    return Platform::Physics::Raycast(ray.origin, ray.direction, hit, kRayLength,
                                      Platform::Layers::GetMask({"Floor"}),
                                      Platform::QueryTriggerInteraction::Collide);
}

// A dot of 0.95 is a tilt of about 18 degrees, and anything steeper fails. The overlap query
// stands last, so it runs only for hits that passed the two cheaper tests.
bool AInteractableBlueprint::IsSpotAcceptable(const Platform::RaycastHit& hit, bool acceptTrigger) const {
    return (!hit.collider->isTrigger() || acceptTrigger) && glm::dot(hit.normal, glm::vec3(0, 1, 0)) > kLevelDot &&
           Check(hit.point);
}

void AInteractableBlueprint::ApplySpotRule(const Platform::RaycastHit& hit, bool acceptTrigger) {
    // Near a hint ghost of this kind the piece takes the hint's spot, when that spot is free.
    if (const InteractablePlacer* p = placer.Get()) {
        // The current yaw is passed in, so a hint lends only its position. A failed TryPose has
        // already moved the ghost and made it unavailable, so the code below then ends by moving
        // it to the hit, whatever the threshold.
        if (const auto pose = p->HintPoseNear(hit.point);
            pose && TryPose(pose->position, transform().localEulerAngles().y)) {
            _refusalId.clear();
            return;
        }
    }
    if (IsSpotAcceptable(hit, acceptTrigger)) {
        transform().SetPosition(hit.point);
        SetAvailable(true);
        _refusalId.clear();
        return;
    }
    // A pointer that slips just off a good spot keeps the ghost there, still placeable.
    if (!_isAvailable ||
        glm::distance(transform().position(), hit.point) >= GameSettings::Instance()->WrongSpawnThreshold()) {
        transform().SetPosition(hit.point);
        SetAvailable(false);
        // The first of the spot rule's tests that failed says why.
        if (hit.collider->isTrigger() && !acceptTrigger)
            _refusalId = "refusedWater";
        else if (!(glm::dot(hit.normal, glm::vec3(0, 1, 0)) > kLevelDot))
            _refusalId = "refusedSlope";
        else
            _refusalId = "refusedBlocked";
    }
}

void AInteractableBlueprint::ShowRefused() {
    placer = nullptr;  // no longer asks the placer for anything
    SetEnabled(false);
    // The callback holds a reference instead of this, so it does nothing if the object has gone
    // before the tween completes.
    Platform::Ref<Platform::GameObject> self(&gameObject());
    // Hold and shrink take 0.5 + 0.25 = 0.75 seconds, on unscaled time so that slow motion does
    // not stretch them.
    Platform::Tween::Scale(transform(), glm::vec3(0.0f), kRefusedSeconds)
        .SetDelay(kRefusedHoldSeconds)
        .SetUpdate(/*unscaledTime=*/true)
        .SetEase(Platform::Ease::InOutSine)
        .OnComplete([self] {
            if (Platform::GameObject* go = self.Get()) Platform::Destroy(go);
        });
}

bool AInteractableBlueprint::TryPose(const glm::vec3& point, float yaw) {
    Platform::RaycastHit hit;
    // The ray starts 0.5 above the point and is 1 long, so it ends 0.5 below. For a point at
    // height 1, floor at 1.2 can fit; floor at 0.6 is found and the ghost moves there, but 0.4
    // exceeds the slack and it shows as unavailable.
    const glm::vec3 from = point + glm::vec3(0.0f, 2.0f * kPoseHeightSlack, 0.0f);
    const bool found = Platform::Physics::Raycast(from, glm::vec3(0, -1, 0), hit, 4.0f * kPoseHeightSlack,
                                                  Platform::Layers::GetMask({"Floor"}),
                                                  Platform::QueryTriggerInteraction::Collide);
    const bool fits = found && (!hit.collider->isTrigger() || waterPlaceableable) &&
                      glm::dot(hit.normal, glm::vec3(0, 1, 0)) > kLevelDot &&
                      std::abs(hit.point.y - point.y) <= kPoseHeightSlack && Check(hit.point);
    // With no floor found the ghost still goes to the requested point, shown as unavailable.
    transform().SetPosition(found ? hit.point : point);
    glm::vec3 euler = transform().localEulerAngles();
    euler.y = yaw;
    transform().SetLocalEulerAngles(euler);
    SetAvailable(fits);
    return fits;
}

glm::vec3 AInteractableBlueprint::PointerPos() const {
    InputProxy* input = InputProxy::Instance();
    return input ? input->GetMousePos() : glm::vec3(0.0f);
}

bool AInteractableBlueprint::IsPointerOverHud(bool countPressedButton) const {
    const glm::vec2 pointer(PointerPos());
    // The palette hides while placing, so the button that started this placement is looked for by its
    // rect: a press and release there without a drag is a tap on the button, not a spot under it. Once
    // the piece is down that spot is the level's again: only what is shown takes touches.
    if (const InteractablePlacer* p = placer.Get(); countPressedButton && p && p->IsOnPressedButton(pointer))
        return true;
    if (!Platform::Engine::HasCurrent()) return false;
    return Platform::Engine::Current().System<Platform::UiSystem>().IsPointerOverUI(pointer);
}

bool AInteractableBlueprint::IsGhostOverHud() const {
    if (const InteractablePlacer* p = placer.Get(); p && p->IsOnPressedButton(glm::vec2(PointerPos()))) return true;
    if (!Platform::Engine::HasCurrent()) return false;
    return Platform::Engine::Current().System<Platform::UiSystem>().IsPointerOverUI(GhostPoint());
}

bool AInteractableBlueprint::IsInFootprint(const glm::vec3& point) const {
    Platform::BoxCollider* box = castingCol.Get();
    if (!box) return false;
    const glm::vec3 centre = transform().position() + box->center();
    // Undoing the box's rotation lets a turned footprint be compared along its own axes. With size
    // x 4, z 2 and a yaw of 90, a point 1.5 along world z is inside (1.5 <= 2), while one 1.5
    // along world x is outside (1.5 > 1). Height is not compared.
    const glm::vec3 local = glm::inverse(box->transform().rotation()) * (point - centre);
    const glm::vec3 half = box->size() * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.z) <= half.z;
}

// Lists the authored fields only; the placer, camera, verdict and refusal reason are set while the
// ghost is in use.
void AInteractableBlueprint::Reflect(Platform::Fields& f) {
    f("castingCol", castingCol)("renderers", renderers)("autoFillRenders", autoFillRenders)(
        "waterPlaceableable", waterPlaceableable)("checkLayers", checkLayers)("availableSign", availableSign)(
        "unavailableSign", unavailableSign);
}

}  // namespace Hypercasual::Template::GameplaySystem
