#include "PlayCommands.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "interactables/AInteractable.h"
#include "interactables/AInteractableBlueprint.h"
#include "interactables/InteractableBox.h"
#include "interactables/InteractableHammer.h"
#include "interactables/InteractableJump.h"
#include "interactables/InteractablePlacer.h"
#include "interactables/InteractableRedirector.h"
#include "interactables/InteractableThrower.h"
#include "interactables/InteractableType.h"
#include "level_run/CameraMovement.h"
#include "level_run/GameLevel.h"
#include "level_run/LevelHints.h"
#include "platform/input/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/loop/Script.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiSystem.h"

namespace Walkers {

using namespace Hypercasual::Template::GameplaySystem;

namespace {

// Frames of the drag from the button to the spot, as a quick finger would take.
constexpr int kDragFrames = 8;
// How far from the spot the aiming touch may land, in world units, farthest first: the farthest that is on
// the screen, so that a level framed small still puts it outside the ghost's dead zone.
constexpr float kAimDistances[] = {6.0f, 4.0f, 3.0f, 2.0f, 1.5f};
// Frames a move waits for the level to be set up.
constexpr int kReadyFrames = 600;

int FreeTouchId(const Platform::InputState& state) {
    int id = 0;
    while (state.HasTouch(id)) ++id;
    return id;
}

InteractablePlacer* Placer() {
    GameLevel* level = GameLevel::Instance();
    return level ? level->Placer() : nullptr;
}

Platform::Camera* LevelCamera() {
    GameLevel* level = GameLevel::Instance();
    CameraMovement* rig = level ? level->GetCameraMovement() : nullptr;
    return rig ? rig->Camera() : Platform::Camera::main();
}

// The floor point under world X, Z (water surfaces too), or none where there is no floor.
std::optional<glm::vec3> FloorPoint(float x, float z) {
    return FloorView().FloorUnder(x, z);
}

bool ToScreen(const glm::vec3& world, glm::vec2& out) {
    return FloorView().WorldPixel(world, out);
}

std::string FloorOnScreen(float x, float z, glm::vec2& at) {
    return FloorView().FloorPixel(x, z, at);
}

bool ElementCentre(const std::string& name, glm::vec2& out) {
    if (!Platform::Engine::HasCurrent()) return false;
    const auto found = Platform::Engine::Current().System<Platform::UiSystem>().FindActiveElement(name);
    if (!found.object || !found.screenCenter) return false;
    out = *found.screenCenter;
    return true;
}

}  // namespace

FloorView::FloorView()
    : _camera(LevelCamera()), _floorMask(Platform::Layers::GetMask({"Floor"})) {
    if (_camera) _mapping = _camera->Mapping();
}

std::optional<glm::vec3> FloorView::FloorUnder(float x, float z) const {
    Platform::RaycastHit hit;
    if (Platform::Physics::Raycast({x, 50.0f, z}, {0, -1, 0}, hit, 100.0f, _floorMask,
                                   Platform::QueryTriggerInteraction::Collide))
        return hit.point;
    return std::nullopt;
}

// Only a pixel of the screen in front of the camera: a point far away overflows the projection to a pixel
// that is no pixel at all (not a number).
bool FloorView::WorldPixel(const glm::vec3& world, glm::vec2& out) const {
    if (!_camera) return false;
    const glm::vec3 p = _mapping.WorldToScreenPoint(world);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !(p.z > 0.0f)) return false;
    if (p.x < 0.0f || p.y < 0.0f || p.x > _mapping.screen.x || p.y > _mapping.screen.y) return false;
    out = {p.x, p.y};
    return true;
}

// A ghost follows the floor that the camera sees under the finger, so a spot hidden behind a wall would put
// it on the wall instead.
std::string FloorView::FloorPixel(float x, float z, glm::vec2& at, Platform::RaycastHit* seen) const {
    const std::optional<glm::vec3> floor = FloorUnder(x, z);
    if (!floor) return "no floor there";
    if (!WorldPixel(*floor, at)) return "not on the screen";
    const Platform::Ray ray = _camera->ScreenPointToRay(glm::vec3(at, 0.0f));
    Platform::RaycastHit hit;
    constexpr float kSameSpot = 0.05f;
    if (!Platform::Physics::Raycast(ray.origin, ray.direction, hit, kSightLength, _floorMask,
                                    Platform::QueryTriggerInteraction::Collide) ||
        glm::distance(hit.point, *floor) > kSameSpot)
        return "hidden from the camera";
    if (seen) *seen = hit;
    return {};
}

bool FloorToScreen(float x, float z, glm::vec2& out) {
    const std::optional<glm::vec3> floor = FloorPoint(x, z);
    return floor && ToScreen(*floor, out);
}

std::string FloorPixel(float x, float z, glm::vec2& at) {
    return FloorOnScreen(x, z, at);
}

bool WorldPixel(const glm::vec3& world, glm::vec2& out) {
    return ToScreen(world, out);
}

std::optional<glm::vec3> FloorUnder(float x, float z) {
    return FloorPoint(x, z);
}

Platform::Camera* PlayCamera() {
    return LevelCamera();
}

bool ElementScreenCentre(const std::string& name, glm::vec2& out) {
    return ElementCentre(name, out);
}

InteractableType KindOf(const AInteractable* interactable) {
    if (dynamic_cast<const InteractableJump*>(interactable)) return InteractableType::Jumper;
    if (dynamic_cast<const InteractableRedirector*>(interactable)) return InteractableType::Redirector;
    if (dynamic_cast<const InteractableThrower*>(interactable)) return InteractableType::Thrower;
    if (dynamic_cast<const InteractableBox*>(interactable)) return InteractableType::Box;
    if (dynamic_cast<const InteractableHammer*>(interactable)) return InteractableType::Hammer;
    return InteractableType::None;
}

namespace {

std::vector<AInteractable*> PlacedOfKind(InteractableType kind) {
    std::vector<AInteractable*> placed;
    InteractablePlacer* placer = Placer();
    if (!placer) return placed;
    for (AInteractable* a : placer->gameObject().GetComponentsInChildren<AInteractable>(true))
        if (KindOf(a) == kind && !a->gameObject().IsDestroyed()) placed.push_back(a);
    return placed;
}

int PlacedCount(InteractableType kind) {
    return static_cast<int>(PlacedOfKind(kind).size());
}

// Yaws in degrees compared on the circle.
bool SameYaw(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d) < 1.0f;
}

std::string Validate(const Platform::Script::Args& a, std::size_t min, std::size_t max, const char* usage,
                     std::size_t firstNumber = 0) {
    if (a.size() < min || a.size() > max) return std::string("expected: ") + usage;
    for (std::size_t i = firstNumber; i < a.size(); ++i)
        if (!Platform::Script::IsNumber(a[i])) return std::string("expected: ") + usage;
    return {};
}

std::string Join(const std::string& command, const Platform::Script::Args& a) {
    std::string text = command;
    for (const auto& s : a) text += " " + s;
    return text;
}

}  // namespace

PlayCommands::PlayCommands(Platform::Script& script) : _script(script) {}

void PlayCommands::QueueWhenReady(const std::string& move) {
    // A move waits for the level to be set up (its first frames), as a player waits for the level to show.
    // The step puts a copy of itself back while it waits; holding itself would keep it alive for ever.
    struct WaitForLevel {
        PlayCommands* self;
        int frames;
        std::string move;
        void operator()(Platform::InputState&) const {
            GameLevel* level = GameLevel::Instance();
            if (level && level->GetEnergyController()) return;
            if (frames + 1 > kReadyFrames) return self->Refuse(move, "the level never got ready");
            self->_steps.push_front(WaitForLevel{self, frames + 1, move});
        }
    };
    Queue(WaitForLevel{this, 0, move});
}

void PlayCommands::Poll(Platform::InputState& state) {
    // A step queued while this frame's script input is applied belongs to the next frame.
    Step step;
    if (!_steps.empty()) {
        step = std::move(_steps.front());
        _steps.pop_front();
    }
    _script.Poll(state);
    if (step) step(state);
}

void PlayCommands::Refuse(const std::string& move, const std::string& why) {
    ++refusals;
    _steps.clear();
    if (onRefused) {
        onRefused(why.empty() ? move : move + " (" + why + ")");
        return;
    }
    throw Platform::ScriptError(move + ": refused by the game" + (why.empty() ? "" : " (" + why + ")"));
}

void PlayCommands::Register() {
    _script.WaitWhile([this] { return Busy(); });
    _script.AddCommand(
        "place",
        [](const Platform::Script::Args& a) -> std::string {
            if (auto e = Validate(a, 3, 4, "place KIND X Z [YAW]", 1); !e.empty()) return e;
            auto kind = InteractableTypeFromName(a[0]);
            if (!kind || *kind == InteractableType::None) return "unknown kind '" + a[0] + "'";
            return {};
        },
        [this](const Platform::Script::Args& a) {
            const InteractableType kind = *InteractableTypeFromName(a[0]);
            const bool aimed = kind == InteractableType::Redirector || kind == InteractableType::Thrower ||
                               kind == InteractableType::Box;
            QueuePlace(a[0], Platform::Script::ToFloat(a[1]), Platform::Script::ToFloat(a[2]),
                       a.size() > 3 ? Platform::Script::ToFloat(a[3]) : 0.0f, aimed, Join("place", a));
        });
    _script.AddCommand(
        "select", [](const Platform::Script::Args& a) { return Validate(a, 2, 2, "select X Z"); },
        [this](const Platform::Script::Args& a) {
            const float x = Platform::Script::ToFloat(a[0]), z = Platform::Script::ToFloat(a[1]);
            // A little above the floor, where a placed interactable stands.
            QueueTap(
                [x, z](glm::vec2& at) -> std::string {
                    const std::optional<glm::vec3> floor = FloorPoint(x, z);
                    if (!floor) return "no floor there";
                    return ToScreen(*floor + glm::vec3(0, 0.25f, 0), at) ? "" : "not on the screen";
                },
                [] { return Placer() && Placer()->SelectedPlaced(); }, Join("select", a));
        });
    _script.AddCommand(
        "remove", [](const Platform::Script::Args& a) { return Validate(a, 0, 0, "remove"); },
        [this](const Platform::Script::Args&) {
            // The selected interactable's panel is the only one shown, so its control is the one named so.
            auto selected = std::make_shared<Platform::Ref<AInteractable>>();
            Queue([this, selected](Platform::InputState&) {
                InteractablePlacer* placer = Placer();
                *selected = placer ? placer->SelectedPlaced() : nullptr;
                if (!*selected) Refuse("remove", "nothing is selected");
            });
            QueueTap(
                [](glm::vec2& at) { return ElementCentre("RemoveControl", at) ? "" : "no remove control"; },
                [selected] {
                    AInteractable* removed = selected->Get();
                    return !removed || removed->gameObject().IsDestroyed();
                },
                "remove");
        });
    _script.AddCommand(
        "hint", [](const Platform::Script::Args& a) { return Validate(a, 0, 0, "hint"); },
        [this](const Platform::Script::Args&) {
            // Done once one more piece of the solution shows; a dimmed button takes the tap and shows none.
            auto before = std::make_shared<int>(0);
            auto hints = [] {
                using Hypercasual::Template::GameplaySystem::LevelHints;
                GameLevel* level = GameLevel::Instance();
                return level ? level->gameObject().GetComponent<LevelHints>() : nullptr;
            };
            QueueTap(
                [before, hints](glm::vec2& at) -> std::string {
                    const auto* h = hints();
                    if (!h || h->Key().empty()) return "the level offers no hints";
                    *before = h->Used();
                    return ElementCentre("HintButton", at) ? "" : "no hint button";
                },
                [before, hints] {
                    const auto* h = hints();
                    return h && h->Used() > *before;
                },
                "hint");
        });
    _script.AddCommand(
        "run", [](const Platform::Script::Args& a) { return Validate(a, 0, 0, "run"); },
        [this](const Platform::Script::Args&) {
            QueueTap([](glm::vec2& at) { return ElementCentre("RunButton", at) ? "" : "no run button"; },
                     [] { return GameLevel::Instance() && GameLevel::Instance()->IsRunStarted(); }, "run");
        });
}

void PlayCommands::QueueTap(std::function<std::string(glm::vec2&)> where, std::function<bool()> done,
                            const std::string& move) {
    QueueWhenReady(move);
    auto id = std::make_shared<int>(0);
    Queue([this, id, where, move](Platform::InputState& s) {
        glm::vec2 at;
        if (std::string why = where(at); !why.empty()) return Refuse(move, why);
        *id = FreeTouchId(s);
        s.SetTouch(*id, at);
    });
    Queue([id](Platform::InputState& s) { s.ReleaseTouch(*id); });
    Queue([this, done, move](Platform::InputState&) {
        if (!done()) Refuse(move);
    });
}

void PlayCommands::QueuePlace(const std::string& kindName, float x, float z, float yaw, bool aimed,
                              const std::string& move) {
    const InteractableType kind = *InteractableTypeFromName(kindName);
    struct Drag {
        int id = 0;
        int before = 0;
        glm::vec2 from{0.0f};
    };
    auto drag = std::make_shared<Drag>();
    QueueWhenReady(move);
    Queue([this, drag, kind, kindName, move](Platform::InputState& s) {
        if (!ElementCentre("Palette" + kindName, drag->from)) return Refuse(move, "no palette button");
        drag->before = PlacedCount(kind);
        drag->id = FreeTouchId(s);
        s.SetTouch(drag->id, drag->from);
    });
    for (int i = 1; i <= kDragFrames; ++i) {
        Queue([this, drag, x, z, i, move](Platform::InputState& s) {
            glm::vec2 to;
            if (std::string why = FloorOnScreen(x, z, to); !why.empty()) return Refuse(move, why);
            // The ghost stands above a touching finger: the finger goes that much below the spot.
            to.y -= AInteractableBlueprint::TouchLiftPixels();
            s.SetTouch(drag->id, glm::mix(drag->from, to, static_cast<float>(i) / kDragFrames));
        });
    }
    Queue([drag](Platform::InputState& s) { s.ReleaseTouch(drag->id); });
    if (aimed) {
        Queue([](Platform::InputState&) {});
        const float radians = glm::radians(yaw);
        const glm::vec2 along(std::sin(radians), std::cos(radians));
        Queue([this, drag, x, z, along, move](Platform::InputState& s) {
            // A floor (or water) point the finger sees, so the piece turns towards that very point.
            for (float distance : kAimDistances) {
                const glm::vec2 p = glm::vec2(x, z) + along * distance;
                glm::vec2 at;
                if (!FloorOnScreen(p.x, p.y, at).empty()) continue;
                drag->id = FreeTouchId(s);
                s.SetTouch(drag->id, at);
                return;
            }
            Refuse(move, "its aim is not on the screen");
        });
        Queue([](Platform::InputState&) {});
        Queue([drag](Platform::InputState& s) { s.ReleaseTouch(drag->id); });
    }
    // Aimed pieces snap to 15 degrees; one left at another yaw was not placed as the move asked.
    const float snapped = std::nearbyint(yaw / 15.0f) * 15.0f;
    Queue([this, drag, kind, aimed, snapped, move](Platform::InputState&) {
        const std::vector<AInteractable*> placed = PlacedOfKind(kind);
        if (static_cast<int>(placed.size()) <= drag->before) return Refuse(move);
        if (aimed && !SameYaw(placed.back()->transform().eulerAngles().y, snapped))
            Refuse(move, "it was left at another yaw");
    });
}

}  // namespace Walkers
