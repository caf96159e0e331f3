/*
 * Follows one level and keeps its screens and HUD in step with it. Awake finds the level and
 * subscribes to its state, its tally and the events of its run; from then on a state change picks
 * the screen, while the planning and run events hand the HUD parts their data. The button handlers
 * mostly act on the session, the level or the run and leave the screen switch to the state change
 * that follows. Init must come before the first switch, as it hides every screen, so both Start
 * and the state handler make sure of it through one shared flag.
 */
#include "ui/UILevelRoot.h"

#include <limits>

#include "core/CommonSettings.h"
#include "core/localization/LocalizationController.h"
#include "core/sfx/MusicController.h"
#include "core/sfx/SfxController.h"
#include "level_run/GameLevel.h"
#include "platform/data/Reflect.h"
#include "platform/services/Application.h"
#include "level_run/GameLevel.h"
#include "level_run/RunControls.h"
#include "progression/Gameplay.h"
#include "progression/GameplaySettings.h"
#include "progression/Level.h"
#include "ui/UICharactersStatus.h"
#include "ui/UIEnergyStatus.h"
#include "ui/UIInteractables.h"
#include "ui/UIOutside.h"
#include "ui/UIPlacementAdvice.h"
#include "ui/UIScreenComplete.h"
#include "ui/UIScreenFail.h"
#include "ui/UIScreenGameplay.h"
#include "ui/UIScreenMap.h"
#include "ui/UIScreenStart.h"
#include "ui/UISettings.h"

namespace Hypercasual::Template::UI {

using GameplaySystem::GameLevel;
using GameplaySystem::Gameplay;
using GameplaySystem::Level;
using GameplaySystem::LevelState;

namespace {

constexpr const char* kClick = "uiClick";

}  // namespace

void UILevelRoot::Reflect(Platform::Fields& f) {
    f("startScreen", startScreen)("gameplayScreen", gameplayScreen)("completeScreen", completeScreen)(
        "failScreen", failScreen)("rateUsButton", rateUsButton)("skipButton", skipButton)("mapScreen", mapScreen);
}

// Null comes back for a null level, for a level without a UI root, and for a root of another type,
// since the cast then fails.
UILevelRoot* UILevelRoot::Of(const Level* level) {
    return level ? dynamic_cast<UILevelRoot*>(level->UIRoot()) : nullptr;
}

void UILevelRoot::Awake() {
    if (auto* sfx = Sfx::SfxController::Instance())
        _soundsPlayed = sfx->Played.Subscribe([this](const std::string& id) { _playedSounds.push_back(id); });
    if (auto* localization = Localization::LocalizationController::Instance())
        _languageChanged = localization->LanguageChanged.Subscribe([this] { OnLanguageChanged(); });
    // The level this root belongs to is the nearest one above it that names it.
    for (Platform::Transform* t = &transform(); t && !_level; t = t->parent()) {
        // A level on the way up that names another root is passed over and the climb goes on, so
        // nested levels do not take each other's UI.
        Level* level = t->gameObject().GetComponent<Level>();
        if (level && level->UIRoot() == this) _level = level;
    }
    Level* level = _level.Get();
    // Without a level the sound and language subscriptions made above still work, but no screen
    // follows any state.
    if (!level) return;
    _subscriptions.push_back(level->StateChanged.Subscribe([this] { OnLevelStateChanged(); }));
    // The complete screen is looked up when the tally arrives, not when subscribing, so an unset
    // screen is simply skipped.
    _subscriptions.push_back(level->Tallied.Subscribe([this](const GameplaySystem::LevelTally& tally) {
        if (UIScreenComplete* screen = CompleteScreen()) screen->AnimateProgression(tally);
    }));
    // The run is sought on the level's own object. A level without one still switches screens, but
    // none of its HUD is wired here.
    _run = level->GetComponent<GameLevel>();
    if (GameLevel* run = _run.Get()) {
        _subscriptions.push_back(run->PlanningStarted.Subscribe([this] { OnPlanningStarted(); }));
        _subscriptions.push_back(run->RunStarted.Subscribe([this] { OnRunStarted(); }));
        if (GameplaySystem::InteractablePlacer* placer = run->Placer()) {
            if (auto* advice = dynamic_cast<UIPlacementAdvice*>(placer->AdviceDisplay())) {
                // The handler keeps a Ref instead of the raw pointer and asks it at each event, so
                // it does nothing once the Ref yields null.
                Platform::Ref<UIPlacementAdvice> adviceRef = advice;
                _subscriptions.push_back(advice->ShownChanged.Subscribe([this, adviceRef] {
                    if (UIPlacementAdvice* a = adviceRef.Get())
                        if (UIScreenGameplay* screen = GameplayScreen()) screen->SetCaptionCovered(a->IsShown());
                }));
            }
            Platform::Ref<GameplaySystem::InteractablePlacer> placerRef = placer;
            _subscriptions.push_back(placer->AdviceChanged.Subscribe([placerRef] {
                const GameplaySystem::InteractablePlacer* p = placerRef.Get();
                auto* advice = p ? dynamic_cast<UIPlacementAdvice*>(p->AdviceDisplay()) : nullptr;
                if (!advice) return;
                // Three cases: an empty id hides the advice, an id with a positive time shows it
                // for that long (2.5 goes to ShowFor), and an id with a time of zero or less is
                // set as text with no time limit.
                if (p->AdviceId().empty()) {
                    advice->Hide();
                } else if (p->AdviceSeconds() > 0.0f) {
                    advice->ShowFor(p->AdviceId(), p->AdviceSeconds());
                } else {
                    advice->SetText(p->AdviceId());
                }
            }));
        }
    }
}

void UILevelRoot::Start() {
    // A state change may have run Init already; a second run here would hide the screen that
    // change had just shown.
    if (!_isInited) Init();
}

void UILevelRoot::OnLevelStateChanged() {
    const Level* level = _level.Get();
    if (!level) return;
    // The state can change before Start has run. Init switches every screen off, so it has to come
    // before the switch below, not after it.
    if (!_isInited) Init();
    Gameplay& session = *Gameplay::Instance();
    // The start screen and the end screens have the menu's music, the level its own.
    if (auto* music = Sfx::MusicController::Instance())
        music->SetMood(level->LevelState() == LevelState::Started ? Sfx::MusicController::kRunMood
                                                                  : Sfx::MusicController::kMenuMood);
    switch (level->LevelState()) {
        case LevelState::PreStarted:
            if (auto* screen = ToStart())
                screen->Init(session.DisplayingLevelIndex(),
                             UISettings::Required().GetAdvice(session.PlayedLevelIndex()));
            break;
        case LevelState::Started:
            if (auto* screen = ToGameplay()) screen->Init();
            break;
        case LevelState::End:
            // The number shown is that of the level just ended.
            if (level->IsCompleted()) {
                if (auto* screen = ToComplete()) screen->Init(session.DisplayingLevelIndex(), "");
            } else {
                if (auto* screen = ToFail()) screen->Init(session.DisplayingLevelIndex(), "");
            }
            break;
        // Leaves the screens as they are.
        case LevelState::None:
            break;
    }
}

void UILevelRoot::OnLanguageChanged() {
    // Hidden screens are refreshed too, so one that is shown later does not come up in the former
    // language.
    for (auto& screen : _screens) {
        if (screen) screen->RefreshTexts();
    }
    GameLevel* run = _run.Get();
    GameplaySystem::InteractablePlacer* placer = run ? run->Placer() : nullptr;
    if (auto* advice = placer ? dynamic_cast<UIPlacementAdvice*>(placer->AdviceDisplay()) : nullptr)
        advice->RefreshText();
}

void UILevelRoot::OnPlanningStarted() {
    GameLevel* run = _run.Get();
    if (!run) return;
    // The run knows its displays by a general type. One that is missing or of another type fails
    // the cast and is left alone, here and for the energy figure below.
    if (auto* palette = dynamic_cast<UIInteractables*>(run->InteractablesDisplay()))
        palette->Init(run->Placer(), run->GetEnergyController(), run->InteractableTypes());
    if (auto* energy = dynamic_cast<UIEnergyStatus*>(run->EnergyDisplay()))
        energy->Init(run->GetEnergyController());
}

void UILevelRoot::OnRunStarted() {
    GameLevel* run = _run.Get();
    if (!run) return;
    if (auto* progress = dynamic_cast<UICharactersStatus*>(run->CharactersDisplay()))
        progress->Init(run->StatusController());
    // The run button is on the gameplay screen that is up.
    if (auto* screen = Platform::Engine::Current().FindFirstObjectOfType<UIScreenGameplay>()) screen->RunStarted();
}

UIScreen* UILevelRoot::ShownScreen() const {
    for (UIScreen* screen : {static_cast<UIScreen*>(mapScreen.Get()), static_cast<UIScreen*>(startScreen.Get()), static_cast<UIScreen*>(gameplayScreen.Get()),
                             static_cast<UIScreen*>(completeScreen.Get()), static_cast<UIScreen*>(failScreen.Get())}) {
        // activeInHierarchy also rules out a screen whose own flag is on but whose parent is off.
        if (screen && screen->gameObject().activeInHierarchy() && !screen->IsHiding()) return screen;
    }
    return nullptr;
}

UIScreenStart* UILevelRoot::StartScreen() const {
    return startScreen.Get();
}
UIScreenGameplay* UILevelRoot::GameplayScreen() const {
    return gameplayScreen.Get();
}
UIScreenComplete* UILevelRoot::CompleteScreen() const {
    return completeScreen.Get();
}
UIScreenFail* UILevelRoot::FailScreen() const {
    return failScreen.Get();
}
UIScreenMap* UILevelRoot::MapScreen() const {
    return mapScreen.Get();
}

// The map is switched off here but kept out of the list, so ShowOnlyOne neither shows nor hides it
// and OpenMap can lay it over another screen.
void UILevelRoot::Init() {
    _isInited = true;
    // Assigned, not appended: a second Init must not list a screen twice.
    _screens = {startScreen.Get(), gameplayScreen.Get(), completeScreen.Get(), failScreen.Get()};
    for (auto& screen : _screens) {
        if (!screen) continue;
        screen->gameObject().SetActive(false);
        screen->ApplySettings();
    }
    if (auto* skip = skipButton.Get()) skip->SetActive(false);
    if (auto* map = mapScreen.Get()) map->gameObject().SetActive(false);
}

// Every other registered screen is told to hide, even if it is hidden already. A null argument
// matches no entry, because empty ones are skipped first, so it hides them all.
void UILevelRoot::ShowOnlyOne(UIScreen* shown) {
    for (auto& screen : _screens) {
        if (!screen) continue;
        if (screen.Get() == shown) {
            screen->Show();
        } else {
            screen->Hide();
        }
    }
}

UIScreenStart* UILevelRoot::ToStart() {
    ShowOnlyOne(startScreen.Get());
    return startScreen.Get();
}

UIScreenGameplay* UILevelRoot::ToGameplay() {
    ShowOnlyOne(gameplayScreen.Get());
    return gameplayScreen.Get();
}

UIScreenComplete* UILevelRoot::ToComplete() {
    ShowOnlyOne(completeScreen.Get());
    return completeScreen.Get();
}

UIScreenFail* UILevelRoot::ToFail() {
    ShowOnlyOne(failScreen.Get());
    return failScreen.Get();
}

// Switches no screen itself: the gameplay screen comes up in OnLevelStateChanged once the level
// reports Started.
void UILevelRoot::StartButtonPressed() {
    UISound(kClick);
    Gameplay::Instance()->CurrentLevel()->StartLevel();
}

void UILevelRoot::CompleteButtonPressed() {
    UISound(kClick);
    Gameplay& gameplay = *Gameplay::Instance();
#if defined(WALKERS_PLAYABLE_AD)
    // The playable advert's last complete screen is its end card: the button opens the game's store page,
    // and no rate-us prompt comes first.
    if (gameplay.ProgressionLevelIndex() >=
        static_cast<int>(GameplaySystem::GameplaySettings::Required().Levels().size())) {
        // With 10 levels in the settings, progression indices up to 9 go on to load a level, and
        // 10 or more end here.
        Platform::Application::OpenURL(UISettings::Required().StoreUrl());
        return;
    }
    gameplay.LoadSelectedLevel();
#else
    // The prompt takes the place of loading for one press. The flag lives in this root and the
    // rating in the progression, so a player who declined can be asked again by another level's
    // root, while one who rated is not.
    if (!_showedRateUs && !gameplay.Progression().RatedGame() &&
        CommonSettings::Required().ShouldShowRateUs(gameplay.ProgressionLevelIndex())) {
        if (auto* prompt = rateUsButton.Get()) prompt->SetActive(true);
        // Set before returning, so the next press falls through to loading whether the prompt was
        // accepted, declined or ignored.
        _showedRateUs = true;
        return;
    }
    gameplay.LoadSelectedLevel();
#endif
}

void UILevelRoot::FailButtonPressed() {
    UISound(kClick);
    // The player's pieces stay where they were: change one and run again.
    if (auto* level = GameplaySystem::GameLevel::Instance(); level && level->Controls()) {
        level->Controls()->Retry();
        return;
    }
    // Reached only when there is no current run or the run has no controls.
    Gameplay::Instance()->RestartLevel();
}

void UILevelRoot::OpenMap() {
    if (auto* map = mapScreen.Get()) map->Open();
}

void UILevelRoot::RateUsPressed() {
    UISound(kClick);
    auto& progression = Gameplay::Instance()->Progression();
    progression.SetRatedGame(true);
    // At the largest int the credit stays where it is, since adding one would overflow, which is
    // undefined for signed numbers.
    if (progression.SkipAds() < std::numeric_limits<int>::max())
        progression.SetSkipAds(progression.SkipAds() + 1);
    // Saved now, not with the next completion: a kill in between would ask again and lose the credit.
    progression.Save();
    Platform::Application::OpenURL(UISettings::Required().StoreUrl());
    if (auto* prompt = rateUsButton.Get()) prompt->SetActive(false);
}

// Only closes the prompt. The next level waits for another press of the complete button, which the
// flag set in CompleteButtonPressed now lets through.
void UILevelRoot::RateUsCanceled() {
    UISound(kClick);
    if (auto* prompt = rateUsButton.Get()) prompt->SetActive(false);
}

// The complete screen is not called up here; it follows when the level reports its end as
// completed.
void UILevelRoot::SkipLevel() {
    Gameplay::Instance()->CurrentLevel()->CompleteLevel();
}

}  // namespace Hypercasual::Template::UI
