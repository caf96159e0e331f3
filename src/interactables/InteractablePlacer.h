#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interactables/APlacementAdvice.h"
#include "interactables/InteractableType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "progression/KeptPlan.h"
#include "platform/ui/Rect.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Camera;
class GameObject;
}  // namespace Platform

namespace Hypercasual::Template::GameplaySystem {

class AInteractable;
class AInteractableBlueprint;
class EnergyController;

/// Turns the player's pointer into interactables: starts a placement for a palette button, places or
/// cancels it when the blueprint says so, selects placed ones in the planning phase and removes them,
/// giving back what they cost. Performs no checks of its own; the palette and the planning phase guard it.
class InteractablePlacer final : public Platform::Component {
public:
    PLATFORM_TYPE(InteractablePlacer)

    /// Length of the selection ray.
    static constexpr float kRayLength = 100.0f;

    /// Takes the budget, the level camera (that of the level's rig) and what tells it the run has started
    /// (no selection from then on).
    void Init(EnergyController* energyController, Platform::Camera* camera, std::function<bool()> isRunStarted);
    /// Starts a placement; `pressedButton` is the screen rect of the palette button that started it, which
    /// hides while placing: a release there is a tap on the button, not a spot on the floor.
    void StartPlacing(InteractableType interactable, const Platform::Rect& pressedButton = {});
    /// Whether a screen point lies on the palette button that started the current placement.
    bool IsOnPressedButton(const glm::vec2& screenPoint) const;
    /// Creates the kind's interactable at the blueprint's pose and spends its cost.
    void Place();
    /// Places `kind` at `position` facing `yaw` degrees without a finger, as a player could have: before the
    /// run, with the energy for it, on a spot its ghost accepts (whether the palette offers the kind is the
    /// caller's to check). Gives whether it was placed.
    bool PlaceAt(InteractableType kind, const glm::vec3& position, float yaw);
    /// Ends the placement with no energy change.
    void Cancel();
    /// Gives up a drop on a spot the piece cannot take: says why for a moment (`reasonId`, a localization
    /// id, on the hint line), leaves the ghost showing its cross where it was dropped as it shrinks away,
    /// and shows the palette again with the kind still there to take. Nothing is spent.
    void Refuse(const std::string& reasonId);
    /// How long a refusal's reason stays on the hint line (real seconds).
    static constexpr float kRefusalSeconds = 2.5f;
    /// Removes an interactable and gives back what its placement spent: nothing for one the placer did not
    /// place, and nothing a second time for one already removed.
    void Deconstruct(AInteractable* interactable);
    /// What removing this interactable would give back now.
    int RefundOf(const AInteractable* interactable) const;
    void Select(AInteractable* interactable);
    void Deselect();

    bool IsPlacing() const { return _currentInteractable != InteractableType::None; }
    bool IsSelectedPlaced() const;
    InteractableType CurrentInteractable() const { return _currentInteractable; }
    /// The blueprint of the placement under way (absent once it ended).
    AInteractableBlueprint* CurrentBlueprint() const;
    /// The selected interactable, or null.
    AInteractable* SelectedPlaced() const;

    /// The hint line the level names for the placement under way, and the localization id to show on it
    /// (empty: hidden); `AdviceChanged` is raised after each change.
    APlacementAdvice* AdviceDisplay() const { return placementAdvice.Get(); }
    const std::string& AdviceId() const { return _adviceId; }
    /// How long the current hint stays (real seconds); 0: until the next change.
    float AdviceSeconds() const { return _adviceSeconds; }
    /// Blueprints tell what the player may do now.
    void ShowAdvice(const std::string& id, float seconds = 0.0f);
    Platform::Event<> AdviceChanged;

    /// The pieces the player placed and did not remove, in the order they were placed: those used up in
    /// the run (a hammer taken) too, so a retry puts back the whole plan.
    KeptPlan Plan() const;
    /// Places these pieces again, spending what each costs now (a retry keeping the plan); one the budget
    /// can no longer pay is left out. Starts no undo history.
    void RestorePlan(const KeptPlan& plan);
    /// Removes every piece the player placed, each with its refund, as one step that `Undo` puts back.
    void Clear();
    /// Whether there is a placement, removal or clear to take back.
    bool CanUndo() const { return !_history.empty(); }
    /// Takes back the last placement, removal or clear, one step at a time; only in the planning phase
    /// and with no placement under way.
    void Undo();
    /// Raised after every change of the placed pieces (a placement, removal, clear, undo or restore).
    Platform::Event<> PlanChanged;

    /// The poses of the hint ghosts on show: a piece of the same kind dropped within `kHintSnapReach` of
    /// one (on the ground plan) takes its spot, and an aimed one its aim too, so following a hint is one
    /// easy drag.
    void SetHintPoses(KeptPlan poses) { _hintPoses = std::move(poses); }
    /// The hint pose for the kind being placed nearest `point`, within reach; none when there is none.
    std::optional<KeptPiece> HintPoseNear(const glm::vec3& point) const;
    static constexpr float kHintSnapReach = 0.5f;

    void Reflect(Platform::Fields& fields) override;

protected:
    void Update() override;

private:
    void Finish();
    static void PlaySound(const std::string& id);

    Platform::Ref<Platform::GameObject> uiLayout;
    Platform::Ref<APlacementAdvice> placementAdvice;
    std::string _adviceId;
    float _adviceSeconds = 0.0f;
    std::function<bool()> _isRunStarted;
    EnergyController* _energyController = nullptr;
    Platform::Ref<Platform::Camera> _camera;
    Platform::Ref<AInteractable> _selectedPlaced;
    InteractableType _currentInteractable = InteractableType::None;
    Platform::Ref<AInteractableBlueprint> _currentBlueprint;
    Platform::Rect _pressedButton;
    // What each placed interactable cost when it was placed, so a removal gives back exactly that: the
    // budget is the puzzle, and place-and-remove must never make energy.
    struct Spent {
        Platform::Ref<AInteractable> interactable;
        int energy = 0;
        // What it takes to place it again (an undone removal, a retry), and who it is across that.
        KeptPiece piece;
        int id = 0;
    };
    std::vector<Spent> _spent;
    // Each step is what one placement, removal or clear changed: pieces placed (undone by removing them)
    // or pieces removed (undone by placing them again, under the same id).
    struct Step {
        bool placed = false;
        std::vector<Spent> pieces;
    };
    std::vector<Step> _history;
    int _nextId = 1;
    bool _isUndoing = false;
    KeptPlan _hintPoses;

    bool IsPlanning() const;
    /// Creates the piece's interactable where it stood, or null.
    AInteractable* Create(const KeptPiece& piece);
    /// Places the piece again under `id`, paying `energy`; false when the budget cannot.
    bool PlaceAgain(const KeptPiece& piece, int energy, int id);
};

}  // namespace Hypercasual::Template::GameplaySystem
