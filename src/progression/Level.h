#pragma once

#include "platform/scene/Component.h"
#include "progression/ALevelUI.h"
#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"
#include "progression/LevelState.h"
#include "progression/LevelTally.h"

namespace Hypercasual::Template::GameplaySystem {

/// Drives one level instance through created, pre-start, started and end. Each transition raises
/// `StateChanged` (the level's screens switch on it), then its own event, and reports to adverts and
/// analytics.
/// Calls outside the allowed states are ignored, so repeated reports end a level once; so are a start or
/// pre-start asked for by a `LevelPreStarted` subscriber while the level starts without a pre-start.
class Level final : public Platform::Component {
public:
    PLATFORM_TYPE(Level)

    /// The level's UI root (authored); the UI finds itself through it and follows this level's events.
    ALevelUI* UIRoot() const { return uiLevelRoot.Get(); }
    GameplaySystem::LevelState LevelState() const { return _levelState; }
    /// True once `CompleteLevel` ended the level; false while it runs and after a fail.
    bool IsCompleted() const { return _isCompleted; }
    /// Stars earned in this level; the tally adds them before it completes the level.
    int CollectedMoney() const { return _collectedMoney; }
    void SetCollectedMoney(int value) { _collectedMoney = value; }
    /// Told by the tally after its last count completed the level; raises `Tallied` with it (the complete
    /// screen fills its bar and lights the stars from it).
    void CountTally(const LevelTally& tally);
    /// Saved money plus what this level's stars add to it (during a replay, only what they add to the
    /// level's best), at most the largest int.
    int DisplayTotalMoney() const;

    /// Raised right after every change of `LevelState`, before the event of that transition, so the
    /// screens are switched when the transition's own subscribers run. Not raised by a start without a
    /// pre-start until the state is `Started`.
    Platform::Event<> StateChanged;
    Platform::Event<> LevelPreStarted;
    Platform::Event<> LevelStarted;
    Platform::Event<> LevelCompleted;
    Platform::Event<> LevelFailed;
    Platform::Event<const LevelTally&> Tallied;
    /// Raised by `ReportLeft` when it reports: the player gave the started level up (a restart).
    Platform::Event<> LevelLeft;

    void PreStartLevel();
    void StartLevel();
    void CompleteLevel();
    void FailLevel();
    /// A started level left before its end (a restart) tells analytics it ended, as a fail: the events
    /// have no restart of their own, and every start is to have its end. Nothing else changes.
    void ReportLeft();

    void Reflect(Platform::Fields& fields) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Ref<ALevelUI> uiLevelRoot;
    GameplaySystem::LevelState _levelState = GameplaySystem::LevelState::None;
    int _collectedMoney = 0;
    bool _leftReported = false;
    bool _isCompleted = false;
    /// Set while `StartLevel` raises `LevelPreStarted` from the state None.
    bool _isStartingFromNone = false;
};

}  // namespace Hypercasual::Template::GameplaySystem
