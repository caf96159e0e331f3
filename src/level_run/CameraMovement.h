#pragma once

#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {
class BoxCollider;
class Camera;
class EventSystem;
}  // namespace Platform

namespace Hypercasual::Template::GameplaySystem {

class InteractablePlacer;

/// The level's camera rig: pans with a dragging finger inside the level's limits box while nothing is
/// being placed and the finger is not on the UI; flies to the finish's viewpoint when the level completes.
class CameraMovement final : public Platform::Component {
public:
    PLATFORM_TYPE(CameraMovement)

    /// The level camera, through which the placer and the placed interactables see the level.
    Platform::Camera* Camera() const { return camera.Get(); }
    /// Starts panning inside `limitsCol` (its transform's world position and its authored size).
    void Init(Platform::BoxCollider* limitsCol);
    /// Ends panning, flies to the finish's viewpoint in one second and starts its fireworks.
    void OnLevelComplete();
    /// Whether panning is allowed (from `Init` until `OnLevelComplete`).
    bool IsInited() const { return _isInited; }

    /// One axis of a pan step: `value + delta` when it stays within `centre ± size / 2` (the edges are
    /// inside), else `value`: a step over an edge is dropped, not clamped.
    static float StepAxis(float value, float delta, float centre, float size);
    /// Length of the fly to the finish, seconds.
    static constexpr float kFlightDuration = 1.0f;

    void Reflect(Platform::Fields& fields) override;

protected:
    void Update() override;

private:
    Platform::Ref<InteractablePlacer> placer;
    Platform::Ref<Platform::EventSystem> eventSystem;
    Platform::Ref<Platform::Camera> camera;
    Platform::Ref<Platform::BoxCollider> _limitsCol;
    bool _isInited = false;
};

}  // namespace Hypercasual::Template::GameplaySystem
