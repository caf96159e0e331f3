/*
 * Frames the level in the part of the screen the HUD leaves free, pans the camera rig by finger
 * drag, and flies it to the finish when the level completes. Init must run first: it stores the
 * limits box and calls FrameLevel, which records the content points, free bounds and framed
 * position that Update, ContentOverflow and Recentre read afterwards. Update frames again when the
 * screen size changes and holds each pan by both the box and the content overflow. OnLevelComplete
 * clears the initialised flag, which ends panning; Update then refits the finish view whenever the
 * screen size changes.
 */
#include "level_run/CameraMovement.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// Does not normalise, so a tilted axis yields a shorter vector: an up axis of (0, 0.6, 0.8)
// becomes (0, 0, 0.8).
glm::vec3 Flatten(const glm::vec3& v) {
    return {v.x, 0.0f, v.z};
}

// The level stays this far inside the free part of the screen (fractions of the screen's height and
// width), so it never touches the HUD.
constexpr float kMarginY = 0.015f;
constexpr float kMarginX = 0.03f;

void AddCorners(const glm::mat4& toWorld, const glm::vec3& min, const glm::vec3& max,
                std::vector<glm::vec3>& out) {
    // Bits 0, 1 and 2 of i pick max or min for x, y and z, so i = 5 gives (max.x, min.y, max.z).
    // All eight corners go through the matrix because a rotated box's min and max need not stay
    // its extremes.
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
    _limitsCol = limitsCol;
    _isInited = true;
    // An empty path means the level has no recentre button, which is not an error; a path that
    // finds nothing is logged.
    if (GameLevel* level = GameLevel::Instance(); level && !recentreButtonPath.empty()) {
        Platform::Transform* button = level->transform().Find(recentreButtonPath);
        if (button)
            _recentreButton = &button->gameObject();
        else
            Platform::Log::Error("CameraMovement: no recentre control at '{}' under the level", recentreButtonPath);
    }
    // Runs after the limits box is stored, because framing shifts that box along with the rig.
    FrameLevel();
}

// A HUD root that is not found is logged and skipped, so the others still count. Without a level
// that happens for each path, and the result is the screen less its safe areas.
Platform::Rect CameraMovement::FreeScreenRect() const {
    const glm::vec2 screen(static_cast<float>(Platform::Screen::width()),
                           static_cast<float>(Platform::Screen::height()));
    std::vector<Platform::Rect> hud;
    GameLevel* level = GameLevel::Instance();
    for (const std::string& path : hudPaths) {
        Platform::Transform* root = level ? level->transform().Find(path) : nullptr;
        if (!root) {
            Platform::Log::Error("CameraMovement: no UI at '{}' under the level", path);
            continue;
        }
        for (const Platform::Rect& r : CameraFraming::HudRects(root->gameObject(), screen)) hud.push_back(r);
    }
    return CameraFraming::FreeRect(screen, hud);
}

// Collects the world points that framing and panning work with: enabled, solid floor boxes, the
// spawners and the finish. A spawner's own position is added besides its meshes, so one without
// renderers still counts. Without a level the list is empty.
std::vector<glm::vec3> CameraMovement::LevelContent() const {
    std::vector<glm::vec3> points;
    GameLevel* level = GameLevel::Instance();
    if (!level) return points;
    const int floor = Platform::Layers::NameToLayer("Floor");
    for (const Platform::BoxCollider* box :
         level->gameObject().GetComponentsInChildren<Platform::BoxCollider>()) {
        if (box->gameObject().layer() != floor || box->isTrigger() || !box->enabled()) continue;
        // The corners are in the collider's own space, half the size either side of its centre;
        // the matrix takes them to the world.
        AddCorners(box->transform().localToWorldMatrix(), box->center() - box->size() * 0.5f,
                   box->center() + box->size() * 0.5f, points);
    }
    for (const CharactersSpawner* spawner :
         level->gameObject().GetComponentsInChildren<CharactersSpawner>()) {
        points.push_back(spawner->transform().position());
        AddRenderers(spawner->gameObject(), points);
    }
    for (const InteractableFinish* finish : level->gameObject().GetComponentsInChildren<InteractableFinish>())
        AddRenderers(finish->gameObject(), points);
    return points;
}

void CameraMovement::FrameLevel() {
    // Recorded before the early return, so that without a perspective camera Update does not call
    // this again on each frame.
    _framedFor = glm::ivec2(Platform::Screen::width(), Platform::Screen::height());
    Platform::Camera* cam = camera.Get();
    if (!cam || cam->orthographic) return;
    const glm::vec2 screen(static_cast<float>(Platform::Screen::width()),
                           static_cast<float>(Platform::Screen::height()));
    Platform::Rect free = FreeScreenRect();
    // On a 1000 by 2000 screen both margins come to 30 pixels, so the rect loses 60 in width and
    // 60 in height.
    free = Platform::Rect{free.x + screen.x * kMarginX, free.y + screen.y * kMarginY,
                          free.width - 2.0f * screen.x * kMarginX, free.height - 2.0f * screen.y * kMarginY};
    // The free rect in the camera viewport's normalised coordinates.
    const glm::vec4& vp = cam->rect;
    // Pixels become a fraction of the screen, then of the viewport, then a value from -1 to 1.
    // With a viewport of origin 0 and extent 1, pixel 750 of 1000 gives 0.75 * 2 - 1 = 0.5.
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
    // Kept as a member because ContentOverflow tests each pan against these same points.
    _content = LevelContent();
    // Fit hands back `from` when there are no points or no position fits, which makes the shift
    // zero and leaves the rig in place.
    const glm::vec3 to = CameraFraming::Fit(view, bounds, _content, from);
    const glm::vec3 shift = to - from;
    _framedEye = to;
    transform().SetPosition(transform().position() + shift);
    // The rig has already moved here, so on the first framing this is simply its present position.
    // Later the old centre moves by the shift alone: with the centre at x = 2, the rig panned to 5
    // and a shift of 1, the rig goes to 6 and the centre to 3, and the pan of 3 survives.
    _framedRig = _framedRig.value_or(transform().position() - shift) + shift;
    // Panning is bounded by the free rect without the margins, so a level framed inside them has a
    // little room before it reaches the HUD.
    const Platform::Rect raw = FreeScreenRect();
    _freeBounds = glm::vec4(ndc(raw.xMin(), screen.x, vp.x, vp.z), ndc(raw.yMin(), screen.y, vp.y, vp.w),
                            ndc(raw.xMax(), screen.x, vp.x, vp.z), ndc(raw.yMax(), screen.y, vp.y, vp.w));
    if (Platform::BoxCollider* limits = _limitsCol.Get())
        limits->transform().SetPosition(limits->transform().position() + shift);
}

// A step past the edge is refused whole, not cut to the edge: with centre 0 and size 10, a step of
// 0.2 from 4.9 would reach 5.1, so the value stays 4.9.
float CameraMovement::StepAxis(float value, float delta, float centre, float size) {
    const float next = value + delta;
    if (next > centre + size / 2.0f || next < centre - size / 2.0f) return value;
    return next;
}

// Tells how far, in normalised screen units, the worst edge would break the pan rule with the rig
// at `rigPosition`. It is zero without a perspective camera or content, and panning is then held
// by the limits box alone.
float CameraMovement::ContentOverflow(const glm::vec3& rigPosition) const {
    const Platform::Camera* cam = camera.Get();
    if (!cam || cam->orthographic || _content.empty()) return 0.0f;
    const Platform::Transform& eye = cam->transform();
    // The rig is not moved for the test; a pan does not turn it, so the eye shifts by the same
    // amount.
    const glm::vec3 at = eye.position() + (rigPosition - transform().position());
    const float tanV = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const float tanH = tanV * cam->aspect();
    glm::vec2 lo(std::numeric_limits<float>::infinity());
    glm::vec2 hi(-std::numeric_limits<float>::infinity());
    for (const glm::vec3& p : _content) {
        const glm::vec3 d = p - at;
        const float depth = glm::dot(d, eye.forward());
        if (depth <= cam->nearClipPlane) continue;  // reaches behind the camera: it covers the screen's foot
        // Dividing by depth times the half-angle's tangent puts the screen edges at -1 and 1. With
        // a 60 degree field of view, a point 10 ahead and 5.77 up lands on 1, the top edge.
        const glm::vec2 n(glm::dot(d, eye.right()) / (depth * tanH), glm::dot(d, eye.up()) / (depth * tanV));
        lo = glm::min(lo, n);
        hi = glm::max(hi, n);
    }
    // The bounds are still infinite when no point lies beyond the near plane, so there is nothing
    // to measure.
    if (lo.x > hi.x) return 0.0f;
    // Per screen axis: a level that fits the free part must stay inside it; a larger one must keep
    // covering it, so no pan shows empty water where the level should be and none hides it under the HUD.
    float overflow = 0.0f;
    const glm::vec2 freeLo(_freeBounds.x, _freeBounds.y);
    const glm::vec2 freeHi(_freeBounds.z, _freeBounds.w);
    for (int axis = 0; axis < 2; ++axis) {
        // With a free part from -0.8 to 0.6, content from -0.9 to 0.2 fits and overflows by 0.1 at
        // the low edge. Content from -0.7 to 1.2 is larger than the free part and leaves 0.1 of it
        // uncovered at the low edge.
        const bool fits = hi[axis] - lo[axis] <= freeHi[axis] - freeLo[axis];
        overflow = std::max(overflow, fits ? std::max(freeLo[axis] - lo[axis], hi[axis] - freeHi[axis])
                                           : std::max(lo[axis] - freeLo[axis], freeHi[axis] - hi[axis]));
    }
    return std::max(overflow, 0.0f);
}

// False until a framing with a perspective camera has set the centre.
bool CameraMovement::IsOffCentre() const {
    return _framedRig && glm::distance(transform().position(), *_framedRig) > kOffCentreDistance;
}

// The flag holds off panning, reframing and a second tween until the move ends. A resize meanwhile
// is picked up afterwards, because Update returns before its size check.
void CameraMovement::Recentre() {
    if (!_isInited || !_framedRig || _isRecentring) return;
    _isRecentring = true;
    // The callback runs later, so it goes through a Ref and checks it instead of holding `this`.
    const Platform::Ref<CameraMovement> self(this);
    Platform::Tween::Move(transform(), *_framedRig, kRecentreDuration)
        .SetEase(Platform::Ease::InOutSine)
        .OnComplete([self] {
            if (CameraMovement* movement = self.Get()) movement->_isRecentring = false;
        });
}

void CameraMovement::Update() {
    if (Platform::GameObject* button = _recentreButton.Get()) {
        const bool show = _isInited && !_isRecentring && IsOffCentre();
        if (button->activeSelf() != show) button->SetActive(show);
    }
    // Turned on the end screen: the finish stays in view for the new shape.
    if (Platform::Transform* view = _finishView.Get();
        view && _finishViewFor != glm::ivec2(Platform::Screen::width(), Platform::Screen::height())) {
        // The flight still under way must stop first, or its tweens would keep pulling the same
        // transform towards the old target.
        Platform::Tween::KillAll(&transform());
        FlyToFinish(*view, kTurnedDuration);
    }
    if (!_isInited || _isRecentring) return;
    // Comes before the placing and pointer checks, so a resize is handled even while panning is
    // held off.
    if (_framedFor != glm::ivec2(Platform::Screen::width(), Platform::Screen::height())) FrameLevel();
    if (InteractablePlacer* p = placer.Get(); p && p->IsPlacing()) return;
    if (Platform::EventSystem* events = eventSystem.Get(); events && events->IsPointerOverUI()) return;
    if (Platform::Input::GetMouseButton(1) && !Platform::Input::GetMouseButton(0)) return;
    Platform::BoxCollider* limits = _limitsCol.Get();
    if (!limits) return;

    // With no finger down this stays zero, and both axes keep their value below.
    glm::vec3 m(0.0f);
    const std::vector<Platform::Finger> fingers = Platform::Touch::GetFingers();
    if (!fingers.empty()) {
        const glm::vec2 d = fingers.front().scaledDelta;
        // The level follows the finger, so the rig moves against it.
        m = -(Flatten(transform().up() * d.y) + Flatten(transform().right() * d.x));
    }
    const float step = GameSettings::Instance()->CameraMovementSpeed() * Platform::Time::DeltaTime();
    // The box's centre and size are used directly as world units, so its transform must carry no
    // rotation or scale.
    const glm::vec3 centre = limits->transform().position() + limits->center();
    const glm::vec3 size = limits->size();
    glm::vec3 p = transform().position();
    // Each axis inside the limits box, and only as far as keeps the level's floor clear of the HUD (or
    // brings it back nearer to clear, after a resize).
    const float now = ContentOverflow(p);
    const float slack = GameSettings::Instance()->PanOverflow();
    // The second test lets a rig that is already out come back: with a slack of 0.1 and an
    // overflow of 0.3 now, a step to 0.25 passes and one to 0.35 does not. The small term absorbs
    // rounding.
    const auto keepsClear = [&](const glm::vec3& next) {
        const float after = ContentOverflow(next);
        return after <= slack || after <= now + 1e-6f;
    };
    // A step past the HUD's limit goes as far as the limit (found by halving), unlike the box's edge.
    const auto limitAxis = [&](glm::vec3 from, int axis, float to) {
        glm::vec3 next = from;
        next[axis] = to;
        if (to == from[axis] || keepsClear(next)) return to;
        // `ok` is a fraction of the step known to pass, starting with staying put, and `bad` one
        // known to fail. Twelve halvings narrow the gap to 1/4096 of the step, and returning `ok`
        // keeps the result on the passing side.
        float ok = 0.0f, bad = 1.0f;
        for (int i = 0; i < 12; ++i) {
            const float mid = 0.5f * (ok + bad);
            next[axis] = from[axis] + (to - from[axis]) * mid;
            (keepsClear(next) ? ok : bad) = mid;
        }
        return from[axis] + (to - from[axis]) * ok;
    };
    glm::vec3 next = p;
    // Each axis is limited by itself, so a rig blocked on one can still slide along the other. The
    // z step is tested from where x has already gone, which keeps the combined move clear.
    next.x = limitAxis(next, 0, StepAxis(p.x, m.x * step, centre.x, size.x));
    next.z = limitAxis(next, 2, StepAxis(p.z, m.z * step, centre.z, size.z));
    // The drag is built from flattened axes, so this adds zero and the rig keeps its height.
    next.y += m.y * step;
    transform().SetPosition(next);
}

void CameraMovement::OnLevelComplete() {
    // Stops Update from panning or reframing, which would compete with the flight for the
    // transform.
    _isInited = false;
    if (Platform::GameObject* button = _recentreButton.Get()) button->SetActive(false);
    GameLevel* level = GameLevel::Instance();
    InteractableFinish* finish =
        level ? level->gameObject().GetComponentInChildren<InteractableFinish>() : nullptr;
    if (!finish) return;
    if (Platform::Transform* view = finish->CameraPos()) {
        // Remembered so that Update can fly again when the screen changes shape.
        _finishView = view;
        FlyToFinish(*view, kFlightDuration);
    }
    if (Platform::Transform* fireworks = finish->Fireworks()) fireworks->gameObject().SetActive(true);
}

void CameraMovement::FlyToFinish(const Platform::Transform& view, float duration) {
    // Taken at the start of the flight, so Update starts another one only after the size changes
    // again.
    _finishViewFor = glm::ivec2(Platform::Screen::width(), Platform::Screen::height());
    // Upright, the authored viewpoint shows the finish above the end screen's card; sideways the card
    // stands beside it and the viewpoint's top is cut, so the flight frames the finish instead.
    const bool landscape = _finishViewFor.x > _finishViewFor.y;
    Platform::Tween::Move(transform(), landscape ? FinishInView(view) : view.position(), duration)
        .SetEase(Platform::Ease::InOutSine);
    // The turn is the authored one in both orientations, and FinishInView works out its position
    // for that turn. Sharing the move's duration and ease makes both end together.
    Platform::Tween::Rotate(transform(), view.eulerAngles(), duration).SetEase(Platform::Ease::InOutSine);
}

// Returns a position for the rig, not for the camera: it fits the eye as it will stand at the
// flight's end and moves the authored viewpoint by the difference. Without a perspective camera or
// a level the authored position is used as it is.
glm::vec3 CameraMovement::FinishInView(const Platform::Transform& view) const {
    Platform::Camera* cam = camera.Get();
    GameLevel* level = GameLevel::Instance();
    if (!cam || cam->orthographic || !level) return view.position();
    std::vector<glm::vec3> points;
    for (const InteractableFinish* finish : level->gameObject().GetComponentsInChildren<InteractableFinish>())
        AddRenderers(finish->gameObject(), points);
    const glm::vec2 screen(static_cast<float>(Platform::Screen::width()),
                           static_cast<float>(Platform::Screen::height()));
    std::vector<Platform::Rect> hud;
    for (const std::string& path : finishHudPaths) {
        Platform::Transform* root = level->transform().Find(path);
        if (!root) {
            Platform::Log::Error("CameraMovement: no UI at '{}' under the level", path);
            continue;
        }
        for (const Platform::Rect& r : CameraFraming::HudRects(root->gameObject(), screen)) hud.push_back(r);
    }
    // The finish keeps a margin of its own inside the free part, with room around it for the crowd.
    const Platform::Rect raw = CameraFraming::FreeRectBeside(screen, hud);
    // Each margin is 15% of the free part but at most 10% of the screen: on a screen 2000 wide, a
    // free width of 1000 gives 150, while 1600 would give 240 and is held to 200.
    const float mx = std::min(raw.width * 0.15f, screen.x * 0.1f), my = std::min(raw.height * 0.15f, screen.y * 0.1f);
    const Platform::Rect free{raw.x + mx, raw.y + my, raw.width - 2.0f * mx, raw.height - 2.0f * my};
    const glm::vec4& vp = cam->rect;
    auto ndc = [&](float pixels, float size, float origin, float extent) {
        return (pixels / size - origin) / extent * 2.0f - 1.0f;
    };
    const glm::vec4 bounds(ndc(free.xMin(), screen.x, vp.x, vp.z), ndc(free.yMin(), screen.y, vp.y, vp.w),
                           ndc(free.xMax(), screen.x, vp.x, vp.z), ndc(free.yMax(), screen.y, vp.y, vp.w));
    // The eye at the flight's end: the camera keeps its place and turn on the rig, which takes the view's.
    const glm::quat rigTurn = glm::inverse(transform().rotation());
    const glm::quat eyeTurn = view.rotation() * (rigTurn * cam->transform().rotation());
    // Taking the camera's offset into the rig's own space first makes the result independent of
    // the rig's present turn, so it also holds when called in the middle of a flight.
    const glm::vec3 eyeEnd =
        view.position() + view.rotation() * (rigTurn * (cam->transform().position() - transform().position()));
    const CameraFraming::View eye{eyeTurn * glm::vec3(1, 0, 0), eyeTurn * glm::vec3(0, 1, 0),
                                  eyeTurn * glm::vec3(0, 0, 1), cam->fieldOfView, cam->aspect(), cam->nearClipPlane};
    // With the turn settled, rig and camera shift by the same amount. If Fit falls back to
    // `eyeEnd`, the difference is zero and the authored viewpoint stands.
    return view.position() + (CameraFraming::Fit(eye, bounds, points, eyeEnd) - eyeEnd);
}

// Framing state such as the framed rig position is left out, since Init and FrameLevel build it at
// run time.
void CameraMovement::Reflect(Platform::Fields& f) {
    f("placer", placer)("eventSystem", eventSystem)("camera", camera)("hudPaths", hudPaths)(
        "recentreButtonPath", recentreButtonPath)("finishHudPaths", finishHudPaths);
}

}  // namespace Hypercasual::Template::GameplaySystem
