#include "ui/UILevelRoot.h"

#include <limits>

#include "core/CommonSettings.h"
#include "core/sfx/SfxController.h"
#include "platform/data/Reflect.h"
#include "platform/services/Application.h"
#include "level_run/GameLevel.h"
#include "level_run/RunControls.h"
#include "progression/Gameplay.h"
#include "progression/GameplaySettings.h"
#include "progression/Level.h"
#include "ui/UIOutside.h"
#include "ui/UIScreenComplete.h"
#include "ui/UIScreenFail.h"
#include "ui/UIScreenGameplay.h"
#include "ui/UIScreenStart.h"
#include "ui/UISettings.h"

namespace Hypercasual::Template::UI {

using GameplaySystem::Gameplay;

namespace {

constexpr const char* kClick = "uiClick";

}  // namespace

void UILevelRoot::Reflect(Platform::Fields& f) {
    f("startScreen", startScreen)("gameplayScreen", gameplayScreen)("completeScreen", completeScreen)(
        "failScreen", failScreen)("rateUsButton", rateUsButton)("skipButton", skipButton);
}

void UILevelRoot::Awake() {
    if (auto* sfx = Sfx::SfxController::Instance())
        _soundsPlayed = sfx->Played.Subscribe([this](const std::string& id) { _playedSounds.push_back(id); });
}

UIScreen* UILevelRoot::ShownScreen() const {
    for (UIScreen* screen : {static_cast<UIScreen*>(startScreen.Get()), static_cast<UIScreen*>(gameplayScreen.Get()),
                             static_cast<UIScreen*>(completeScreen.Get()), static_cast<UIScreen*>(failScreen.Get())}) {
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

void UILevelRoot::Init() {
    // Assigned, not appended: a second Init must not list a screen twice.
    _screens = {startScreen.Get(), gameplayScreen.Get(), completeScreen.Get(), failScreen.Get()};
    for (auto& screen : _screens) {
        if (!screen) continue;
        screen->gameObject().SetActive(false);
        screen->ApplySettings();
    }
    if (auto* skip = skipButton.Get()) skip->SetActive(false);
}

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
        Platform::Application::OpenURL(UISettings::Required().StoreUrl());
        return;
    }
    gameplay.LoadSelectedLevel();
#else
    if (!_showedRateUs && !gameplay.Progression().RatedGame() &&
        CommonSettings::Required().ShouldShowRateUs(gameplay.ProgressionLevelIndex())) {
        if (auto* prompt = rateUsButton.Get()) prompt->SetActive(true);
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
    Gameplay::Instance()->RestartLevel();
}

void UILevelRoot::RateUsPressed() {
    UISound(kClick);
    auto& progression = Gameplay::Instance()->Progression();
    progression.SetRatedGame(true);
    if (progression.SkipAds() < std::numeric_limits<int>::max())
        progression.SetSkipAds(progression.SkipAds() + 1);
    // Saved now, not with the next completion: a kill in between would ask again and lose the credit.
    progression.Save();
    Platform::Application::OpenURL(UISettings::Required().StoreUrl());
    if (auto* prompt = rateUsButton.Get()) prompt->SetActive(false);
}

void UILevelRoot::RateUsCanceled() {
    UISound(kClick);
    if (auto* prompt = rateUsButton.Get()) prompt->SetActive(false);
}

void UILevelRoot::SkipLevel() {
    Gameplay::Instance()->CurrentLevel()->CompleteLevel();
}

}  // namespace Hypercasual::Template::UI
