/*
 * Runs one placement at a time and keeps the account of what was paid for. Starting a placement
 * instantiates a ghost, which later calls back into `Place`, `Refuse` or `Cancel`; each of these
 * ends in `Finish`. `_spent` lists the paid pieces and `_history` the steps that `Undo` pops, and
 * both carry ids because a piece brought back is a new object. `Init` has to come first: without
 * the energy controller `Place` still creates a piece but neither charges nor records it.
 */
#include "interactables/InteractablePlacer.h"

#include <algorithm>

#include "core/InputProxy.h"
#include "core/sfx/SfxController.h"
#include "interactables/AInteractable.h"
#include "interactables/AInteractableBlueprint.h"
#include "interactables/GameSettings.h"
#include "interactables/EnergyController.h"
#include "interactables/InteractableSpawnArgsPos.h"
#include "interactables/InteractableSpawnArgsPosRot.h"
#include "platform/data/Reflect.h"
#include "platform/data/Template.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiSystem.h"

namespace Hypercasual::Template::GameplaySystem {

bool InteractablePlacer::IsSelectedPlaced() const {
    return static_cast<bool>(_selectedPlaced);
}

AInteractableBlueprint* InteractablePlacer::CurrentBlueprint() const {
    return _currentBlueprint.Get();
}

AInteractable* InteractablePlacer::SelectedPlaced() const {
    return _selectedPlaced.Get();
}

void InteractablePlacer::Init(EnergyController* energyController, Platform::Camera* camera,
                              std::function<bool()> isRunStarted) {
    // Kept as a plain pointer and not owned, so the controller must outlive its use here.
    _energyController = energyController;
    _camera = camera;
    _isRunStarted = std::move(isRunStarted);
}

void InteractablePlacer::ShowAdvice(const std::string& id, float seconds) {
    _adviceId = id;
    _adviceSeconds = seconds;
    // Raised after both fields are set, so a listener reading `AdviceId` and `AdviceSeconds` gets
    // the new pair.
    AdviceChanged.Invoke();
}

void InteractablePlacer::Update() {
    // An unset callback counts as a run not started. Deselecting in every such frame costs little,
    // as it returns at once when nothing is selected.
    if ((_isRunStarted && _isRunStarted()) || IsPlacing()) {
        Deselect();
        return;
    }
    InputProxy* input = InputProxy::Instance();
    if (!input || !input->IsFingerPressedDown()) return;
    // A press on the UI is the UI's: above all the selected one's own remove control, which a ray through
    // to the floor behind it would otherwise hide before it is clicked.
    if (Platform::Engine::Current().System<Platform::UiSystem>().IsPointerOverUI()) return;
    Platform::Camera* camera = _camera.Get();
    if (!camera) return;
    const Platform::Ray ray = camera->ScreenPointToRay(input->GetMousePos());
    Platform::RaycastHit hit;
    // The floor is in the mask so that a floor in front of an interactable takes the press.
    if (Platform::Physics::Raycast(ray.origin, ray.direction, hit, kRayLength,
                                   Platform::Layers::GetMask({"Interactables", "Floor"}),
                                   Platform::QueryTriggerInteraction::Collide)) {
        // Only a component on the hit collider's own object counts. A floor hit and a miss both
        // fall through to the `Deselect` below, so pressing beside a piece drops the selection.
        if (auto* interactable = hit.collider->gameObject().GetComponent<AInteractable>()) {
            Select(interactable);
            return;
        }
    }
    Deselect();
}

void InteractablePlacer::Select(AInteractable* interactable) {
    // `Update` never gets here during a placement, but an outside caller can; the ghost is then
    // given up first, so that a placement and a selection do not overlap.
    if (IsPlacing()) Cancel();
    Deselect();
    _selectedPlaced = interactable;
    interactable->SelectPlaced(this, _camera.Get());
    PlaySound("uiClick");
}

void InteractablePlacer::Deselect() {
    if (!IsSelectedPlaced()) return;
    _selectedPlaced->UnselectPlaced();
    _selectedPlaced = nullptr;
}

void InteractablePlacer::StartPlacing(InteractableType interactable, const Platform::Rect& pressedButton) {
    Deselect();
    // From here `IsPlacing` answers true, since it only compares this field with `None`; `Finish`
    // sets it back.
    _currentInteractable = interactable;
    _pressedButton = pressedButton;
    const InteractableData& data = GameSettings::Instance()->Interactables()[interactable];
    Platform::GameObject* ghost = Platform::Instantiate(*data.Blueprint(), &transform());
    _currentBlueprint = ghost ? ghost->GetComponent<AInteractableBlueprint>() : nullptr;
    if (AInteractableBlueprint* blueprint = _currentBlueprint.Get())
        blueprint->Init(this);
    if (Platform::GameObject* layout = uiLayout.Get()) layout->SetActive(false);
    PlaySound("uiClick");
}

void InteractablePlacer::Place() {
    // The kind has to be read before `Finish` resets it to `None`.
    const InteractableData& data = GameSettings::Instance()->Interactables()[_currentInteractable];
    Platform::GameObject* created = Platform::Instantiate(*data.Interactable(), &transform());
    AInteractable* interactable = created ? created->GetComponent<AInteractable>() : nullptr;
    AInteractableBlueprint* blueprint = _currentBlueprint.Get();
    // A catalogue whose blueprint and interactable disagree on the record throws here, before any energy
    // is spent; the placement stays open.
    std::unique_ptr<AInteractableSpawnArgs> args = blueprint ? blueprint->GetSpawnArgs() : nullptr;
    if (interactable && blueprint) {
        if (args) {
            args->placer = this;
            args->camera = _camera.Get();
            interactable->InitPlaced(*args);
        } else {
            interactable->Init(nullptr);
        }
    }
    if (_energyController) {
        _energyController->Spend(data.EnergyCost());
        if (interactable) {
            // Read after `InitPlaced`, so the kept position is where the piece really stands.
            KeptPiece piece{static_cast<int>(_currentInteractable), interactable->transform().position()};
            // Only a record with a rotation marks the piece as turned. `Create` relies on this
            // flag to build the same type of record again.
            if (const auto* turned = dynamic_cast<const InteractableSpawnArgsPosRot*>(args.get())) {
                piece.rotation = turned->rotation;
                piece.turned = true;
            }
            _spent.push_back({interactable, data.EnergyCost(), piece, _nextId++});
            // The step takes a copy of the entry with its id, so `Undo` can still find the piece
            // after it was removed and created anew.
            _history.push_back({true, {_spent.back()}});
        }
    }
    // The ghost may go only now, when its pose has been handed over and recorded.
    Finish();
    PlaySound("place");
    PlanChanged.Invoke();
}

bool InteractablePlacer::PlaceAt(InteractableType kind, const glm::vec3& position, float yaw) {
    if ((_isRunStarted && _isRunStarted()) || IsPlacing() || !_energyController) return false;
    // Asked before a ghost is made, because `Place` spends the cost without checking the budget
    // itself.
    if (!_energyController->CanAfford(GameSettings::Instance()->Interactables()[kind].EnergyCost())) return false;
    StartPlacing(kind);
    AInteractableBlueprint* blueprint = _currentBlueprint.Get();
    // The ghost judges the pose. If it declines, `Cancel` below removes it and brings the palette
    // back, with nothing spent.
    if (blueprint && blueprint->TryPose(position, yaw)) {
        Place();
        return true;
    }
    Cancel();
    return false;
}

void InteractablePlacer::Cancel() {
    Finish();
    PlaySound("destroy");
}

void InteractablePlacer::Refuse(const std::string& reasonId) {
    if (AInteractableBlueprint* blueprint = _currentBlueprint.Get()) {
        blueprint->ShowRefused();
        // Letting go of the ghost here keeps `Finish` from destroying it while it still shows its
        // cross.
        _currentBlueprint = nullptr;
    }
    Finish();
    // Has to follow `Finish`, which empties the hint line and would wipe the reason.
    ShowAdvice(reasonId, kRefusalSeconds);
    PlaySound("destroy");
}

void InteractablePlacer::Finish() {
    if (AInteractableBlueprint* blueprint = _currentBlueprint.Get())
        Platform::Destroy(&blueprint->gameObject());
    _currentInteractable = InteractableType::None;
    if (Platform::GameObject* layout = uiLayout.Get()) layout->SetActive(true);
    ShowAdvice("");
}

bool InteractablePlacer::IsOnPressedButton(const glm::vec2& screenPoint) const {
    // An empty rect, which is what `PlaceAt` leaves through the default argument, matches no
    // point.
    return _pressedButton.width > 0.0f && _pressedButton.height > 0.0f && _pressedButton.Contains(screenPoint);
}

int InteractablePlacer::RefundOf(const AInteractable* interactable) const {
    // The null test keeps a null argument from matching an entry whose own reference is empty.
    for (const Spent& s : _spent)
        if (interactable && s.interactable.Get() == interactable) return s.energy;
    return 0;
}

void InteractablePlacer::Deconstruct(AInteractable* interactable) {
    // Looked up before the loop below erases the entry that holds the amount.
    const int refund = RefundOf(interactable);
    // Forget the removed one (its entry goes, so a second remove in the same frame gives nothing). One used
    // up in the run (a hammer taken) stays: it is part of the plan a retry puts back, its energy spent.
    for (auto it = _spent.begin(); it != _spent.end();) {
        // Recorded before the erase, while the entry can still be copied. A removal made by `Undo`
        // is left out, or it would become a new step and the next undo would only bring the piece
        // back.
        if (interactable && it->interactable.Get() == interactable && !_isUndoing)
            _history.push_back({false, {*it}});
        if (interactable && it->interactable.Get() == interactable)
            it = _spent.erase(it);
        else
            ++it;
    }
    // A piece without an entry is destroyed all the same, just with no refund and no step to undo.
    if (interactable) Platform::Destroy(&interactable->gameObject());
    if (_energyController && refund > 0) _energyController->Add(refund);
    PlaySound("destroy");
    PlanChanged.Invoke();
}

bool InteractablePlacer::IsPlanning() const {
    // The level hands the budget over at pre-start; the run's start ends the planning.
    return _energyController && !(_isRunStarted && _isRunStarted()) && !IsPlacing();
}

KeptPlan InteractablePlacer::Plan() const {
    // Every piece placed and not removed, also those used up in the run.
    KeptPlan plan;
    // A piece that `Undo` brings back is appended to `_spent`, so it comes last: with pieces 1, 2,
    // 3, removing 1 and undoing that gives 2, 3, 1.
    for (const Spent& s : _spent) plan.push_back(s.piece);
    return plan;
}

AInteractable* InteractablePlacer::Create(const KeptPiece& piece) {
    const auto kind = static_cast<InteractableType>(piece.kind);
    // The kind arrives as a plain integer from a kept plan, so it is looked up with a result that
    // can be null and is checked.
    const InteractableData* data = GameSettings::Instance()->Interactables().Find(kind);
    if (!data || !data->Interactable()) return nullptr;
    Platform::GameObject* created = Platform::Instantiate(*data->Interactable(), &transform());
    AInteractable* interactable = created ? created->GetComponent<AInteractable>() : nullptr;
    if (!interactable) return nullptr;
    const auto placed = [&](AInteractableSpawnArgs& args) {
        args.placer = this;
        args.camera = _camera.Get();
        interactable->InitPlaced(args);
    };
    // Each kind's `Init` requires its own record type: a hammer takes the position alone, a box
    // position and rotation.
    if (piece.turned) {
        InteractableSpawnArgsPosRot args(piece.position, piece.rotation);
        placed(args);
    } else {
        InteractableSpawnArgsPos args(piece.position);
        placed(args);
    }
    return interactable;
}

// The budget is asked before anything is created and charged only after creation succeeded, so a
// piece that cannot be made costs nothing.
bool InteractablePlacer::PlaceAgain(const KeptPiece& piece, int energy, int id) {
    if (!_energyController || !_energyController->CanAfford(energy)) return false;
    AInteractable* interactable = Create(piece);
    if (!interactable) return false;
    _energyController->Spend(energy);
    // Keeping the given id lets older steps still match. If piece 2 is placed, removed and brought
    // back as 2, the step of its first placement can still be undone.
    _spent.push_back({interactable, energy, piece, id});
    return true;
}

void InteractablePlacer::RestorePlan(const KeptPlan& plan) {
    bool any = false;
    for (const KeptPiece& piece : plan) {
        const InteractableData* data =
            GameSettings::Instance()->Interactables().Find(static_cast<InteractableType>(piece.kind));
        // A piece that does not fit is skipped and the rest are still tried: with 6 energy and
        // costs 3, 4 and 2, the first and third are placed. The id moves on only after a success.
        if (data && PlaceAgain(piece, data->EnergyCost(), _nextId)) {
            ++_nextId;
            any = true;
        }
    }
    if (any) PlanChanged.Invoke();
}

void InteractablePlacer::Clear() {
    if (!IsPlanning()) return;
    Deselect();
    Step step{false, {}};
    int refund = 0;
    for (const Spent& s : _spent) {
        // A piece already gone, or marked destroyed earlier in this frame, gives no refund and is
        // not put back by `Undo`.
        if (!s.interactable || s.interactable->gameObject().IsDestroyed()) continue;
        step.pieces.push_back(s);
        refund += s.energy;
        Platform::Destroy(&s.interactable->gameObject());
    }
    _spent.clear();
    // With nothing removed no step is recorded, so clearing an empty level does not use up an
    // undo.
    if (step.pieces.empty()) return;
    _history.push_back(std::move(step));
    // The refunds go back in one sum: pieces that cost 3 and 2 give a single addition of 5.
    if (_energyController && refund > 0) _energyController->Add(refund);
    PlaySound("destroy");
    PlanChanged.Invoke();
}

void InteractablePlacer::Undo() {
    if (!IsPlanning() || _history.empty()) return;
    Deselect();
    Step step = std::move(_history.back());
    _history.pop_back();
    // Tells `Deconstruct` not to record the removals made below.
    _isUndoing = true;
    if (step.placed) {
        for (const Spent& undone : step.pieces)
            for (const Spent& s : _spent)
                if (s.id == undone.id) {
                    Deconstruct(s.interactable.Get());
                    // `Deconstruct` has just erased from `_spent`, which invalidates this loop's
                    // iterators, so the loop must be left at once.
                    break;
                }
    } else {
        // The removal gave back what each piece cost, so the budget pays for them again.
        for (const Spent& undone : step.pieces) PlaceAgain(undone.piece, undone.energy, undone.id);
        // `PlaceAgain` neither plays a sound nor raises the event, so both happen once here for
        // the whole step; in the other branch `Deconstruct` does them itself.
        PlaySound("place");
        PlanChanged.Invoke();
    }
    _isUndoing = false;
}

std::optional<KeptPiece> InteractablePlacer::HintPoseNear(const glm::vec3& point) const {
    std::optional<KeptPiece> nearest;
    float best = kHintSnapReach;
    for (const KeptPiece& pose : _hintPoses) {
        if (pose.kind != static_cast<int>(_currentInteractable)) continue;
        const float d =
            glm::distance(glm::vec2(pose.position.x, pose.position.z), glm::vec2(point.x, point.z));
        // `best` starts at the reach, so a pose exactly 0.5 away still counts and one at 0.6 does
        // not. It then shrinks: after a pose at 0.4, one at 0.3 replaces it. On a tie the later
        // pose wins.
        if (d <= best) {
            best = d;
            nearest = pose;
        }
    }
    return nearest;
}

void InteractablePlacer::PlaySound(const std::string& id) {
    // Without a sound controller the call does nothing, so placing works in a scene that has none.
    if (auto* sfx = Sfx::SfxController::Instance()) sfx->Play(id);
}

void InteractablePlacer::Reflect(Platform::Fields& f) {
    f("uiLayout", uiLayout)("placementAdvice", placementAdvice);
}

}  // namespace Hypercasual::Template::GameplaySystem
