#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"
#include "progression/LevelState.h"

namespace Hypercasual::Template::UI {
class UILevelRoot;
}

namespace Hypercasual::Template::GameplaySystem {

/// Drives one level instance through created, pre-start, started and end. Each transition switches the
/// level's screens, raises its event after the state changed, and reports to adverts and analytics.
/// Calls outside the allowed states are ignored, so repeated reports end a level once; so are a start or
/// pre-start asked for by a `LevelPreStarted` subscriber while the level starts without a pre-start.
class Level final : public Platform::Component {
public:
    PLATFORM_TYPE(Level)

    UI::UILevelRoot* UILevelRoot() const;
    GameplaySystem::LevelState LevelState() const { return _levelState; }
    /// Stars earned in this level; the tally adds them before it completes the level.
    int CollectedMoney() const { return _collectedMoney; }
    void SetCollectedMoney(int value) { _collectedMoney = value; }
    /// Saved money plus this level's, at most the largest int.
    int DisplayTotalMoney() const;

    Platform::Event<> LevelPreStarted;
    Platform::Event<> LevelStarted;
    Platform::Event<> LevelCompleted;
    Platform::Event<> LevelFailed;

    void PreStartLevel();
    void StartLevel();
    void CompleteLevel();
    void FailLevel();

    void Reflect(Platform::Fields& fields) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Ref<UI::UILevelRoot> uiLevelRoot;
    GameplaySystem::LevelState _levelState = GameplaySystem::LevelState::None;
    int _collectedMoney = 0;
    /// Set while `StartLevel` raises `LevelPreStarted` from the state None.
    bool _isStartingFromNone = false;
};

}  // namespace Hypercasual::Template::GameplaySystem
