/*
 * Works out afresh each frame, from the current level, which control buttons to show. The one
 * event it listens to is the placer's `PlanChanged`, which `Follow` subscribes to once per level
 * and which brings up the removal prompt. `Update` takes that prompt down when the run starts. The
 * button handlers only pass the press on to the run's controls or placer, and the next `Update`
 * shows the outcome.
 */
#include "ui/UIRunControls.h"

#include <fmt/format.h>

#include "interactables/InteractablePlacer.h"
#include "level_run/GameLevel.h"
#include "level_run/RunControls.h"
#include "platform/data/Reflect.h"
#include "platform/loop/Engine.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/Level.h"
#include "ui/UIOutside.h"
#include "ui/UIPlacementAdvice.h"

namespace Hypercasual::Template::UI {

using GameplaySystem::GameLevel;

namespace {

void Show(Platform::GameObject* go, bool shown, bool interactable = true) {
    if (!go) return;
    if (go->activeSelf() != shown) go->SetActive(shown);
    if (auto* button = go->GetComponent<Platform::Button>()) button->SetInteractable(interactable);
}

}  // namespace

void UIRunControls::Reflect(Platform::Fields& f) {
    f("pauseButton", pauseButton)("undoButton", undoButton)("clearButton", clearButton)(
        "fastForwardButton", fastForwardButton)("speedText", speedText);
}

void UIRunControls::Follow() {
    GameLevel* level = GameLevel::Instance();
    // Nothing to do while the level is the one already followed. For a new level with a placer,
    // assigning `_planChanged` replaces the previous subscription.
    if (!level || _followed.Get() == level) return;
    _followed = level;
    if (GameplaySystem::InteractablePlacer* placer = level->Placer())
        _planChanged = placer->PlanChanged.Subscribe([this] { OnPlanChanged(); });
}

void UIRunControls::OnPlanChanged() {
    GameLevel* level = GameLevel::Instance();
    GameplaySystem::InteractablePlacer* placer = level ? level->Placer() : nullptr;
    // An empty plan is skipped, so the prompt waits until there is a piece to remove.
    if (!placer || placer->Plan().empty() || Platform::PlayerPrefs::HasKey(kRemovePromptKey)) return;
    auto* advice = Platform::Engine::Current().FindFirstObjectOfType<UIPlacementAdvice>();
    if (!advice) return;
    // Written only once a hint object is found; without one the prompt stays due for a later plan
    // change.
    Platform::PlayerPrefs::SetInt(kRemovePromptKey, 1);
    advice->ShowFor("promptRemove", kPromptSeconds);
    _prompted = advice;
}

void UIRunControls::Update() {
    Follow();
    GameLevel* level = GameLevel::Instance();
    const GameplaySystem::Level* l = level ? level->GetLevel() : nullptr;
    const bool started = l && l->LevelState() == GameplaySystem::LevelState::Started;
    // `started` can only be true when `level` is set, so it guards this dereference.
    const bool run = started && level->IsRunStarted();
    GameplaySystem::InteractablePlacer* placer = level ? level->Placer() : nullptr;
    // Includes the null check on the placer, which the undo and clear lines below rely on when
    // they dereference it.
    const bool planning = started && !run && placer && !placer->IsPlacing();
    GameplaySystem::RunControls* controls = level ? level->Controls() : nullptr;
    if (run && _prompted) {
        // The cast holds because `OnPlanChanged` is the only place that stores an object here, and
        // it stores a `UIPlacementAdvice`. The id is compared so that a newer hint which replaced
        // the prompt is left showing.
        auto* advice = static_cast<UIPlacementAdvice*>(_prompted.Get());
        if (advice->CurrentId() == "promptRemove") advice->Hide();
        _prompted = nullptr;
    }
    // Hidden while already paused and while a piece is being placed, in planning and run alike.
    Show(pauseButton.Get(), started && controls && !controls->IsPaused() && !(placer && placer->IsPlacing()));
    // Only while they would do something: a greyed control a player taps in vain reads as broken.
    Show(undoButton.Get(), planning && placer->CanUndo());
    Show(clearButton.Get(), planning && !placer->Plan().empty());
    Show(fastForwardButton.Get(), run && controls);
    if (Platform::Text* text = speedText.Get(); text && controls) {
        // A speed of 2 reads "2x". The text is set only when it differs, as this runs every frame.
        const std::string label = fmt::format("{}x", controls->Speed());
        if (text->text() != label) text->SetText(label);
    }
}

void UIRunControls::Pause() {
    UISound("uiClick");
    if (GameLevel* level = GameLevel::Instance(); level && level->Controls()) level->Controls()->SetPaused(true);
}

void UIRunControls::Undo() {
    if (GameLevel* level = GameLevel::Instance(); level && level->Placer()) level->Placer()->Undo();
}

void UIRunControls::Clear() {
    if (GameLevel* level = GameLevel::Instance(); level && level->Placer()) level->Placer()->Clear();
}

void UIRunControls::CycleSpeed() {
    UISound("uiClick");
    if (GameLevel* level = GameLevel::Instance(); level && level->Controls()) level->Controls()->CycleSpeed();
}

}  // namespace Hypercasual::Template::UI
