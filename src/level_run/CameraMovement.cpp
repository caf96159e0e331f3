/*
 * Places a camera rig so that the level fills the screen area the HUD leaves free, then lets a
 * finger pan it inside a limits box. `Init` stores the box and frames once; `Update` frames again
 * when the screen size differs from the one last framed for, and only then looks at input. Framing
 * moves rig and box by the same vector, so their relation, and with it the room left to pan,
 * survives a resize. `OnLevelComplete` clears the flag `Update` tests first, which leaves the
 * transform to the flight tweens.
 */
#include "level_run/CameraMovement.h"

#include <vector>

#include "interactables/GameSettings.h"
#include "interactables/InteractableFinish.h"
#include "interactables/InteractablePlacer.h"
#include "level_run/CameraFraming.h"
#include "level_run/CharactersSpawner.h"
#include "level_run/GameLevel.h"
#include "platform/data/Reflect.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/input/Touch.h"
#include "platform/loop/Log.h"
#include "platform/loop/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"

namespace Hypercasual::Template::GameplaySystem {

namespace {

glm::vec3 Flatten(const glm::vec3& v) {
    return {v.x, 0.0f, v.z};
}

// The level stays this far inside the free part of the screen (fractions of the screen's height and
// width), so it never touches the HUD.
constexpr float kMarginY = 0.015f;
constexpr float kMarginX = 0.03f;

// The three low bits of `i` choose min or max for x, y and z: 5 (binary 101) gives max x, min y,
// max z. Corners are transformed one by one, so a rotated box adds its true corners, not a larger
// axis-aligned hull.
void AddCorners(const glm::mat4& toWorld, const glm::vec3& min, const glm::vec3& max,
                std::vector<glm::vec3>& out) {
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
        out.emplace_back(toWorld * glm::vec4(corner, 1.0f));
    }
}

void AddRenderers(const Platform::GameObject& object, std::vector<glm::vec3>& out) {
    for (const Platform::MeshRenderer* r : object.GetComponentsInChildren<Platform::MeshRenderer>(true)) {
        const Platform::Mesh& mesh = r->sharedMesh();
        AddCorners(r->MeshToWorld(), mesh.boundsMin(), mesh.boundsMax(), out);
    }
}

}  // namespace

void CameraMovement::Init(Platform::BoxCollider* limitsCol) {
    // Must be set before `FrameLevel`, which shifts the box together with the rig; otherwise the
    // box would stay at its authored place.
    _limitsCol = limitsCol;
    _isInited = true;
    FrameLevel();
}

Platform::Rect CameraMovement::FreeScreenRect() const {
    const glm::vec2 screen(static_cast<float>(Platform::Screen::width()),
                           static_cast<float>(Platform::Screen::height()));
    std::vector<Platform::Rect> hud;
    GameLevel* level = GameLevel::Instance();
    for (const std::string& path : hudPaths) {
        Platform::Transform* root = level ? level->transform().Find(path) : nullptr;
        // A path that finds nothing is logged and skipped, so the other HUD roots still count.
        // Without a level every path ends here and the rect is computed from an empty HUD list.
        if (!root) {
            Platform::Log::Error("CameraMovement: no UI at '{}' under the level", path);
            continue;
        }
        for (const Platform::Rect& r : CameraFraming::HudRects(root->gameObject(), screen)) hud.push_back(r);
    }
    return CameraFraming::FreeRect(screen, hud);
}

std::vector<glm::vec3> CameraMovement::LevelContent() const {
    std::vector<glm::vec3> points;
    GameLevel* level = GameLevel::Instance();
    if (!level) return points;
    const int floor = Platform::Layers::NameToLayer("Floor");
    for (const Platform::BoxCollider* box :
         level->gameObject().GetComponentsInChildren<Platform::BoxCollider>()) {
        // Triggers, disabled boxes and boxes on other layers are left out, so they cannot push the
        // camera further away.
        if (box->gameObject().layer() != floor || box->isTrigger() || !box->enabled()) continue;
        AddCorners(box->transform().localToWorldMatrix(), box->center() - box->size() * 0.5f,
                   box->center() + box->size() * 0.5f, points);
    }
    for (const CharactersSpawner* spawner :
         level->gameObject().GetComponentsInChildren<CharactersSpawner>()) {
        // The bare position goes in as well, so a spawner without a mesh is still kept in view.
        points.push_back(spawner->transform().position());
        AddRenderers(spawner->gameObject(), points);
    }
    for (const InteractableFinish* finish : level->gameObject().GetComponentsInChildren<InteractableFinish>())
        AddRenderers(finish->gameObject(), points);
    return points;
}

void CameraMovement::FrameLevel() {
    // Recorded before the early return: with no camera, or an orthographic one, `Update` does not
    // retry each frame but waits for the next size change.
    _framedFor = glm::ivec2(Platform::Screen::width(), Platform::Screen::height());
    Platform::Camera* cam = camera.Get();
    if (!cam || cam->orthographic) return;
    const glm::vec2 screen(static_cast<float>(Platform::Screen::width()),
                           static_cast<float>(Platform::Screen::height()));
    Platform::Rect free = FreeScreenRect();
    // Each side loses one margin, hence twice the margin from width and height. On a 1000 x 2000
    // screen that is 30 pixels on each of the four sides.
    free = Platform::Rect{free.x + screen.x * kMarginX, free.y + screen.y * kMarginY,
                          free.width - 2.0f * screen.x * kMarginX, free.height - 2.0f * screen.y * kMarginY};
    // The free rect in the camera viewport's normalised coordinates.
    const glm::vec4& vp = cam->rect;
    // Pixels become a fraction of the screen, then of the viewport, then -1 to 1. With a
    // full-width viewport (origin 0, extent 1), pixel 750 of 1000 gives 0.75 and then 0.5.
    auto ndc = [&](float pixels, float size, float origin, float extent) {
        return (pixels / size - origin) / extent * 2.0f - 1.0f;
    };
    const glm::vec4 bounds(ndc(free.xMin(), screen.x, vp.x, vp.z), ndc(free.yMin(), screen.y, vp.y, vp.w),
                           ndc(free.xMax(), screen.x, vp.x, vp.z), ndc(free.yMax(), screen.y, vp.y, vp.w));
    const Platform::Transform& eye = cam->transform();
    const CameraFraming::View view{eye.right(),      eye.up(),      eye.forward(),
                                   cam->fieldOfView, cam->aspect(), cam->nearClipPlane};
    // The camera may sit on a child of the rig; the rig moves by what the camera must. Framed again (the
    // window was resized), the rig and its box move from the last framing, so a pan is kept.
    const glm::vec3 from = _framedEye.value_or(eye.position());
    const glm::vec3 to = CameraFraming::Fit(view, bounds, LevelContent(), from);
    // A difference, not a position, so a pan survives: with the last framing at z = -10 and the
    // new one at -12, the rig moves by -2 in z and an earlier pan of 2 in x stays. Without content
    // points `to` equals `from` and nothing moves.
    const glm::vec3 shift = to - from;
    _framedEye = to;
    transform().SetPosition(transform().position() + shift);
    if (Platform::BoxCollider* limits = _limitsCol.Get())
        limits->transform().SetPosition(limits->transform().position() + shift);
}

// With centre 0 and size 10, a step of 0.5 from 4.8 would reach 5.3, past the edge at 5, so 4.8 is
// returned.
float CameraMovement::StepAxis(float value, float delta, float centre, float size) {
    const float next = value + delta;
    if (next > centre + size / 2.0f || next < centre - size / 2.0f) return value;
    return next;
}

void CameraMovement::Update() {
    if (!_isInited) return;
    // Comes before the input checks, so a resize is handled even while something is being placed
    // or the pointer is over the UI.
    if (_framedFor != glm::ivec2(Platform::Screen::width(), Platform::Screen::height())) FrameLevel();
    if (InteractablePlacer* p = placer.Get(); p && p->IsPlacing()) return;
    if (Platform::EventSystem* events = eventSystem.Get(); events && events->IsPointerOverUI()) return;
    if (Platform::Input::GetMouseButton(1) && !Platform::Input::GetMouseButton(0)) return;
    Platform::BoxCollider* limits = _limitsCol.Get();
    if (!limits) return;

    glm::vec3 m(0.0f);
    const std::vector<Platform::Finger> fingers = Platform::Touch::GetFingers();
    // Without a finger `m` stays zero and the position is written back unchanged. Up and right are
    // flattened so that a tilted rig pans level with the ground.
    if (!fingers.empty()) {
        const glm::vec2 d = fingers.front().scaledDelta;
        // The level follows the finger, so the rig moves against it.
        m = -(Flatten(transform().up() * d.y) + Flatten(transform().right() * d.x));
    }
    const float step = GameSettings::Instance()->CameraMovementSpeed() * Platform::Time::DeltaTime();
    // The box's rotation and scale are not applied here, so the limits run along the world axes.
    const glm::vec3 centre = limits->transform().position() + limits->center();
    const glm::vec3 size = limits->size();
    glm::vec3 p = transform().position();
    // The axes are tested apart, so a drag blocked by one edge still slides along the other.
    p.x = StepAxis(p.x, m.x * step, centre.x, size.x);
    p.z = StepAxis(p.z, m.z * step, centre.z, size.z);
    p.y += m.y * step;
    transform().SetPosition(p);
}

void CameraMovement::OnLevelComplete() {
    // Cleared ahead of the finish lookup, so panning and reframing end even when the level has no
    // finish.
    _isInited = false;
    GameLevel* level = GameLevel::Instance();
    InteractableFinish* finish =
        level ? level->gameObject().GetComponentInChildren<InteractableFinish>() : nullptr;
    if (!finish) return;
    if (Platform::Transform* view = finish->CameraPos()) {
        // Both tweens share duration and ease, so position and angle arrive together.
        Platform::Tween::Move(transform(), view->position(), kFlightDuration)
            .SetEase(Platform::Ease::InOutSine);
        Platform::Tween::Rotate(transform(), view->eulerAngles(), kFlightDuration)
            .SetEase(Platform::Ease::InOutSine);
    }
    if (Platform::Transform* fireworks = finish->Fireworks()) fireworks->gameObject().SetActive(true);
}

void CameraMovement::Reflect(Platform::Fields& f) {
    // `_limitsCol` is not listed, as it comes in through `Init`.
    f("placer", placer)("eventSystem", eventSystem)("camera", camera)("hudPaths", hudPaths);
}

}  // namespace Hypercasual::Template::GameplaySystem
