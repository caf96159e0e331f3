#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "progression/ALevelUI.h"
#include "platform/scene/Event.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Hypercasual::Template::GameplaySystem {
class GameLevel;
class Level;
}  // namespace Hypercasual::Template::GameplaySystem

namespace Hypercasual::Template::UI {

class UIScreen;
class UIScreenStart;
class UIScreenGameplay;
class UIScreenComplete;
class UIScreenFail;
class UIScreenMap;

/// The level's UI root: shows exactly one of its four screens at a time and handles the buttons that move
/// the player through the level (start, next, restart, rate, skip), with the rate-us prompt. It follows the
/// level it belongs to (the `Level` above it that names it): the screens switch on the level's state
/// changes, and the HUD the level names is wired to the run's events.
class UILevelRoot final : public GameplaySystem::ALevelUI {
public:
    PLATFORM_TYPE(UILevelRoot)

    /// The UI root of `level`, or null when it names none.
    static UILevelRoot* Of(const GameplaySystem::Level* level);

    UIScreenStart* StartScreen() const;
    UIScreenGameplay* GameplayScreen() const;
    UIScreenComplete* CompleteScreen() const;
    UIScreenFail* FailScreen() const;
    /// The level map, shown over the start or complete screen.
    UIScreenMap* MapScreen() const;
    Platform::GameObject* RateUsButton() const { return rateUsButton.Get(); }
    Platform::GameObject* SkipButton() const { return skipButton.Get(); }
    /// The screen that is up and not on its way out (the map over any other, then the first of start,
    /// gameplay, complete, fail), or null while none is.
    UIScreen* ShownScreen() const;
    /// The ids of the sounds played since this level's UI was created, in order: what the player heard
    /// on this level.
    const std::vector<std::string>& PlayedSounds() const { return _playedSounds; }

    /// Registers the screens, hides them all and dresses them from the settings; hides the skip button.
    /// Runs by itself before the first screen switch.
    void Init();
    UIScreenStart* ToStart();
    UIScreenGameplay* ToGameplay();
    UIScreenComplete* ToComplete();
    UIScreenFail* ToFail();

    // Button handlers, bound in the authored UI.
    void StartButtonPressed();
    /// Shows the rate-us prompt once when it is due, else loads the next level.
    void CompleteButtonPressed();
    void FailButtonPressed();
    /// Opens the level map over the screen that is up.
    void OpenMap();
    /// Records the rating, grants one skipped advert and opens the store page.
    void RateUsPressed();
    void RateUsCanceled();
    /// Completes the level at once, with no stars.
    void SkipLevel();

    void Reflect(Platform::Fields& fields) override;

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowOnlyOne(UIScreen* screen);
    void OnLevelStateChanged();
    void OnPlanningStarted();
    void OnRunStarted();
    void OnLanguageChanged();

    Platform::Ref<UIScreenStart> startScreen;
    Platform::Ref<UIScreenGameplay> gameplayScreen;
    Platform::Ref<UIScreenComplete> completeScreen;
    Platform::Ref<UIScreenFail> failScreen;
    Platform::Ref<UIScreenMap> mapScreen;
    Platform::Ref<Platform::GameObject> rateUsButton;
    Platform::Ref<Platform::GameObject> skipButton;
    std::vector<Platform::Ref<UIScreen>> _screens;
    bool _showedRateUs = false;
    std::vector<std::string> _playedSounds;
    Platform::Subscription _soundsPlayed;
    Platform::Subscription _languageChanged;
    bool _isInited = false;
    Platform::Ref<GameplaySystem::Level> _level;
    Platform::Ref<GameplaySystem::GameLevel> _run;
    std::vector<Platform::Subscription> _subscriptions;
};

}  // namespace Hypercasual::Template::UI
