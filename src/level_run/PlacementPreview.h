#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "interactables/InteractableType.h"
#include "level_run/WalkerPaths.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"

namespace Platform {
class GameObject;
class MeshRenderer;
}  // namespace Platform

namespace Hypercasual::Template::GameplaySystem {

class AInteractable;
class AInteractableBlueprint;
class InteractablePlacer;

/// Shows in planning where a jumper, catapult or redirector sends the walkers, while its ghost is held or
/// aimed and while a placed one is selected: a trail of dots along the flight and a marker where it lands
/// (a cross when that is the water), or a line of dots along the lane the walkers take after a turn. The
/// ghost's numbers come from an inactive copy of the kind's interactable, posed as the ghost stands.
/// The look is authored: `dot` is copied for every dot, `landing` and `water` are the markers.
class PlacementPreview final : public Platform::Component {
public:
    PLATFORM_TYPE(PlacementPreview)

    /// Most dots drawn at once.
    static constexpr int kMaxDots = 40;
    /// Most dots along a flight: seen from above its arc lies along a line, where more would run together.
    static constexpr int kMaxFlightDots = 18;
    /// Least spacing of the dots along a flight.
    static constexpr float kFlightDotSpacing = 0.3f;
    /// Spacing of the dots along a redirector's outgoing lane.
    static constexpr float kLaneDotSpacing = 0.45f;

    /// Whether a preview is on screen, and which.
    bool IsShowing() const { return _showing; }
    const WalkerPaths::Preview& Shown() const { return _preview; }
    /// Dots in use now.
    int DotsShown() const { return _dotsShown; }

    /// Works the preview out for `target` (a ghost's specimen or a placed piece) of `kind` and draws it; the
    /// lanes are traced again only when `rebuildLanes` (the plan or the target changed). Public for the
    /// benchmark, which measures what a frame of dragging costs.
    void Show(const AInteractable& target, InteractableType kind, const AInteractable* skip, bool rebuildLanes);
    void Hide();

    void Reflect(Platform::Fields& fields) override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    /// The inactive copy of `kind`'s interactable, made on first use.
    AInteractable* Specimen(InteractableType kind);
    void Draw();
    void PlaceDot(int index, const glm::vec3& at);

    Platform::Ref<Platform::MeshRenderer> dot;
    Platform::Ref<Platform::GameObject> landing;
    Platform::Ref<Platform::GameObject> water;
    /// Height of the dots above the path of the walkers' feet.
    float lift = 0.12f;

    std::vector<Platform::Ref<Platform::MeshRenderer>> _dots;
    int _dotsShown = 0;
    Platform::Ref<Platform::GameObject> _specimenHolder;
    std::array<Platform::Ref<AInteractable>, 6> _specimens;
    WalkerPaths _paths;
    WalkerPaths::Preview _preview;
    bool _showing = false;
    bool _planChanged = true;
    Platform::Subscription _planSubscription;
    Platform::Ref<InteractablePlacer> _subscribedPlacer;
    // What the shown preview was worked out for: nothing is redone while it stands still.
    Platform::Ref<Platform::Component> _lastTarget;
    glm::vec3 _lastPosition{0.0f};
    glm::quat _lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Hypercasual::Template::GameplaySystem
