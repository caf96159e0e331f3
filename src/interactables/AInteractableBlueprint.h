#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "interactables/AInteractableSpawnArgs.h"
#include "interactables/InteractablePlacer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {
class BoxCollider;
class Camera;
class Material;
class MeshRenderer;
struct RaycastHit;
}  // namespace Platform

namespace Hypercasual::Template::UI {
class UIPlacementAdvice;
}

namespace Hypercasual::Template::GameplaySystem {

class InteractablePlacer;

/// The ghost of the interactable being placed: follows the pointer over the floor, shows by its material
/// whether the spot fits, and on release asks the placer to place or to give up.
class AInteractableBlueprint : public Platform::Component {
public:
    /// Snaps a yaw in degrees to the nearest multiple of 15; an exact half step goes to the even one.
    static float SnapYaw(float degrees);
    /// The slope test of the spot rule: a surface is level enough when its normal's dot with up is above.
    static constexpr float kLevelDot = 0.95f;
    /// Length of the pointer ray.
    static constexpr float kRayLength = 100.0f;
    /// A thumb's reach in pixels of the 1080x1920 reference (48 dp): how far from the ghost a confirming
    /// tap may land without re-aiming it.
    static constexpr float kThumbReferencePixels = 132.0f;
    /// A refused ghost shows its cross where it was dropped this long (real seconds), then shrinks away.
    static constexpr float kRefusedHoldSeconds = 0.5f;
    static constexpr float kRefusedSeconds = 0.25f;
    /// `kThumbReferencePixels` in pixels of the current screen, scaled as the screen canvases scale.
    static float ThumbPixels();
    /// `GameSettings.TouchGhostLift` in pixels of the current screen.
    static float TouchLiftPixels();

    /// Stores the placer and the hint, takes the main camera, looks available and shows "blueprintPlace".
    virtual void Init(InteractablePlacer* placer);
    /// The pose to hand to the interactable, as the record its kind requires.
    virtual std::unique_ptr<AInteractableSpawnArgs> GetSpawnArgs() const = 0;
    bool IsAvailable() const { return _isAvailable; }
    /// Why the spot under the ghost is refused: the localization id of a short reason ("refusedWater",
    /// "refusedSlope", "refusedBlocked"), empty while the spot is good.
    const std::string& RefusalId() const { return _refusalId; }
    /// The ghost of a refused drop: it stops following the pointer and shrinks away where it was, its cross
    /// still showing, then goes.
    void ShowRefused();
    /// Puts the ghost at the floor below `point`, facing `yaw` degrees, by the spot rule a finger meets;
    /// gives whether it fits there, at most `kPoseHeightSlack` above or below the point.
    bool TryPose(const glm::vec3& point, float yaw);
    static constexpr float kPoseHeightSlack = 0.25f;
    /// The spot rule's verdict on a floor hit, leaving the ghost where it is: not a trigger unless
    /// `acceptTrigger`, level enough, and nothing on `checkLayers` in the footprint there.
    bool IsSpotAcceptable(const Platform::RaycastHit& hit, bool acceptTrigger) const;
    /// Turns this ghost into a hint's: it follows no pointer and asks no placer, shows no tick or cross,
    /// and draws every part with `material` (an aimed kind shows its aim marker too).
    virtual void ShowAsHint(Platform::Material* material);
    /// Whether the position stage of an aimed kind may stand on water.
    bool WaterPlaceable() const { return waterPlaceableable; }

    void Reflect(Platform::Fields& fields) override;

protected:
    AInteractableBlueprint() = default;
    void Awake() override;

    /// True when nothing on `checkLayers` overlaps the footprint placed at `checkPos`. The footprint's
    /// centre offset is added in world axes: neither turned nor scaled with the blueprint.
    bool Check(const glm::vec3& checkPos) const;
    void SetAvailable(bool value);
    void SetMaterial(Platform::Material* material);
    /// Hides both signs (the aiming stage shows its own marker).
    void HideSigns();
    /// The ray from the camera through the pointer onto "Floor" (triggers too).
    /// Casts from the camera through the pointer (`lifted`: through `GhostPoint()`) onto the floor.
    bool CastPointer(Platform::RaycastHit& hit, bool lifted = false) const;
    /// Where the ghost is moved to on the screen: the pointer, or above a touching finger by
    /// `TouchLiftPixels()` so the finger does not hide it.
    glm::vec2 GhostPoint() const;
    /// Moves to an acceptable hit, or shows the rejection once the pointer is far enough from the last
    /// good spot; `acceptTrigger` lets water count as floor.
    void ApplySpotRule(const Platform::RaycastHit& hit, bool acceptTrigger);
    /// Whether the pointer is over a UI element that takes presses (the run button, a shown panel) or over
    /// the palette button that started the placement (unless `countPressedButton` is false, once the piece
    /// is down and the hidden button no longer stands there): a release there gives the placement up.
    bool IsPointerOverHud(bool countPressedButton = true) const;
    /// The same for a ghost that is moved: the UI under the ghost's point (the finger itself may rest on
    /// a button as it lifts the ghost onto the floor above it), the pressed button under the finger.
    bool IsGhostOverHud() const;
    /// Whether a world point lies inside the footprint, seen from above (the box as `Check` places it
    /// around the ghost's position).
    bool IsInFootprint(const glm::vec3& point) const;
    /// The pointer's screen position (origin bottom left).
    glm::vec3 PointerPos() const;

    InteractablePlacer* Placer() const { return placer.Get(); }

    Platform::Ref<Platform::Camera> _camera;

private:
    Platform::Ref<Platform::BoxCollider> castingCol;
    std::vector<Platform::Ref<Platform::MeshRenderer>> renderers;
    bool autoFillRenders = false;
    bool waterPlaceableable = false;
    std::vector<std::string> checkLayers;
    // Shapes beside the colour, for players who cannot tell the two apart: a tick on a valid spot, a cross
    // on an invalid one. Not in `renderers`, so they keep their own look.
    Platform::Ref<Platform::GameObject> availableSign;
    Platform::Ref<Platform::GameObject> unavailableSign;
    Platform::Ref<InteractablePlacer> placer;
    bool _isAvailable = false;
    std::string _refusalId;
};

}  // namespace Hypercasual::Template::GameplaySystem
