#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Rect.h"

namespace Platform {
class BoxCollider;
class Camera;
class EventSystem;
}  // namespace Platform

namespace Hypercasual::Template::GameplaySystem {

class InteractablePlacer;

/// The level's camera rig: frames the level for the screen at the start, pans with a dragging finger inside
/// the level's limits box while nothing is being placed and the finger is not on the UI; flies to the
/// finish's viewpoint when the level completes.
///
/// The authored pose gives the view's angle and field of view; its position is only where the framing
/// starts from. The framing moves the rig, keeping its angle, so that the level's floor, spawners and
/// finish fill the part of the screen that the UI named by `hudPaths` leaves free, and moves the limits
/// box with it, so the player pans as far around the framed view as the box allows around the authored one.
class CameraMovement final : public Platform::Component {
public:
    PLATFORM_TYPE(CameraMovement)

    /// The level camera, through which the placer and the placed interactables see the level.
    Platform::Camera* Camera() const { return camera.Get(); }
    /// Frames the level for the current screen and starts panning inside `limitsCol` (its transform's
    /// world position plus its centre, and its authored size).
    void Init(Platform::BoxCollider* limitsCol);
    /// Moves the rig (and the limits box with it) so that the level's content fills the screen's free part;
    /// done again whenever the screen changes size while panning is allowed.
    void FrameLevel();
    /// The part of the current screen (pixels) that the HUD leaves to the level, safe areas excluded.
    Platform::Rect FreeScreenRect() const;
    /// World points the start view must show: the corners of the level's floors and walls, its spawners and
    /// its finish.
    std::vector<glm::vec3> LevelContent() const;
    /// Ends panning, flies to the finish's viewpoint in one second and starts its fireworks. On a landscape
    /// screen the flight keeps the viewpoint's angle but ends where the finish fills the part of the
    /// screen that the UI named by `finishHudPaths` leaves free, so the end screen's card does not hide it;
    /// a screen turned afterwards moves the rig to the spot for its new shape.
    void OnLevelComplete();
    /// Where the rig stands, turned as `view`, so that the finish fills the screen's part left free by the
    /// end screen (`finishHudPaths`, laid out at rest, beside or above and below the world).
    glm::vec3 FinishInView(const Platform::Transform& view) const;
    /// Length of the move to the finish's spot for a screen turned after the flight, seconds.
    static constexpr float kTurnedDuration = 0.3f;
    /// Whether panning is allowed (from `Init` until `OnLevelComplete`).
    bool IsInited() const { return _isInited; }
    /// Flies the rig back to where the last framing put it (the recentre control's press).
    void Recentre();
    /// Whether the rig stands away from where the last framing put it (a pan moved it).
    bool IsOffCentre() const;
    /// How far the level's content would reach past the screen's free part (normalised screen units, 0
    /// when all of it is inside) with the rig at `rigPosition`. A pan step may not take it past
    /// `GameSettings.PanOverflow`, nor make it larger once it is past: a pan never pushes the level under the HUD.
    float ContentOverflow(const glm::vec3& rigPosition) const;
    /// Length of the fly back to the framed view, seconds.
    static constexpr float kRecentreDuration = 0.3f;
    /// A rig this far (world units) from the framed view is off centre.
    static constexpr float kOffCentreDistance = 0.05f;

    /// One axis of a pan step: `value + delta` when it stays within `centre ± size / 2` (the edges are
    /// inside), else `value`: a step over an edge is dropped, not clamped.
    static float StepAxis(float value, float delta, float centre, float size);
    /// Length of the fly to the finish, seconds.
    static constexpr float kFlightDuration = 1.0f;

    void Reflect(Platform::Fields& fields) override;

protected:
    void Update() override;

private:
    void FlyToFinish(const Platform::Transform& view, float duration);

    Platform::Ref<InteractablePlacer> placer;
    Platform::Ref<Platform::EventSystem> eventSystem;
    Platform::Ref<Platform::Camera> camera;
    /// Paths of names from the level's root to the UI shown over the planning view and the run.
    std::vector<std::string> hudPaths;
    /// Path of names from the level's root to the control shown while the rig is off the framed view; its
    /// press recentres.
    std::string recentreButtonPath;
    /// Paths of names from the level's root to the UI shown over the finish once the level is complete.
    std::vector<std::string> finishHudPaths;
    Platform::Ref<Platform::GameObject> _recentreButton;
    Platform::Ref<Platform::BoxCollider> _limitsCol;
    // The level's content and the free part of the screen (normalised device bounds) of the last framing.
    std::vector<glm::vec3> _content;
    glm::vec4 _freeBounds{-1.0f, -1.0f, 1.0f, 1.0f};
    std::optional<glm::vec3> _framedRig;
    bool _isRecentring = false;
    bool _isInited = false;
    // The finish's viewpoint once the level is complete, and the screen size the rig went there for.
    Platform::Ref<Platform::Transform> _finishView;
    glm::ivec2 _finishViewFor{0};
    // Where the last framing put the camera, and for which screen size.
    std::optional<glm::vec3> _framedEye;
    glm::ivec2 _framedFor{0};
};

}  // namespace Hypercasual::Template::GameplaySystem
