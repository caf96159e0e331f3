#include "progression/Level.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/LevelServices.h"
#include "platform/data/Reflect.h"
#include "progression/Gameplay.h"
#include "progression/GameplaySettings.h"

namespace Hypercasual::Template::GameplaySystem {

namespace {

Gameplay& Session() {
    return *Gameplay::Instance();
}

ILevelAdverts* Adverts() {
    return FindLevelService<ILevelAdverts>();
}

ILevelAnalytics* Analytics() {
    return FindLevelService<ILevelAnalytics>();
}

// A replay reports the level played, not the progression's place, which it leaves as it was.
int ReportedLevelIndex() {
    const Gameplay& session = Session();
    return session.ReplayedLevelIndex() ? session.PlayedLevelIndex() : session.ProgressionLevelIndex();
}

int ReportedListedIndex() {
    const Gameplay& session = Session();
    return session.ReplayedLevelIndex() ? session.PlayedListedIndex() : session.ListedLevelIndex();
}

// Holds a flag set for a scope, also when a subscriber throws.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : _flag(flag) { _flag = true; }
    ~FlagScope() { _flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& _flag;
};

}  // namespace

int Level::DisplayTotalMoney() const {
    const std::int64_t total =
        static_cast<std::int64_t>(Session().Progression().Money()) + Session().StarsToPay(_collectedMoney);
    return static_cast<int>(
        std::clamp<std::int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void Level::CountTally(const LevelTally& tally) {
    Tallied.Invoke(tally);
}

void Level::Reflect(Platform::Fields& f) {
    f("uiLevelRoot", uiLevelRoot);
}

void Level::Start() {
    // The UI root readies its screens on its first state change (or its own start, whichever is first).
    // A retry goes back to planning at once: the player has seen the start screen and has a plan to change.
    if (const Gameplay* session = Gameplay::Instance(); session && session->IsRetriedLevel()) {
        StartLevel();
        return;
    }
    switch (GameplaySettings::Required().LevelInitialLoading()) {
        case InitialLoadingType::Every:
            StartLevel();
            break;
        case InitialLoadingType::None:
            PreStartLevel();
            break;
        case InitialLoadingType::OnlyFirst:
            // Later levels show the start screen, as with None: a level that never starts would leave
            // the player with no way on.
            if (Session().ProgressionLevelIndex() == 0) {
                StartLevel();
            } else {
                PreStartLevel();
            }
            break;
    }
}

void Level::OnDestroy() {
    StateChanged.Clear();
    LevelPreStarted.Clear();
    LevelStarted.Clear();
    LevelCompleted.Clear();
    LevelFailed.Clear();
    Tallied.Clear();
    LevelLeft.Clear();
}

void Level::PreStartLevel() {
    if (_levelState != GameplaySystem::LevelState::None || _isStartingFromNone) return;
    _levelState = GameplaySystem::LevelState::PreStarted;
    StateChanged.Invoke();
    LevelPreStarted.Invoke();
    if (auto* ads = Adverts()) ads->ShowAds(Session().ProgressionLevelIndex());
}

void Level::StartLevel() {
    if (_levelState == GameplaySystem::LevelState::Started || _levelState == GameplaySystem::LevelState::End)
        return;
    // The state is still None while LevelPreStarted is raised below: a subscriber that starts or pre-starts
    // the level from there is ignored, as the start under way finishes it.
    if (_isStartingFromNone) return;
    if (_levelState == GameplaySystem::LevelState::None) {
        {
            FlagScope starting(_isStartingFromNone);
            LevelPreStarted.Invoke();
            if (auto* ads = Adverts()) ads->ShowAds(Session().ProgressionLevelIndex());
        }
        // A subscriber ended the level meanwhile; an ended level stays ended.
        if (_levelState != GameplaySystem::LevelState::None) return;
    }
    _levelState = GameplaySystem::LevelState::Started;
    StateChanged.Invoke();
    LevelStarted.Invoke();
    if (auto* analytics = Analytics())
        analytics->LevelStart(ReportedLevelIndex(), ReportedListedIndex());
}

void Level::FailLevel() {
    if (_levelState == GameplaySystem::LevelState::End) return;
    _levelState = GameplaySystem::LevelState::End;
    StateChanged.Invoke();
    LevelFailed.Invoke();
    if (auto* analytics = Analytics())
        analytics->LevelFailed(ReportedLevelIndex(), ReportedListedIndex(), _collectedMoney);
    if (auto* ads = Adverts()) ads->ShowFailAds(Session().ProgressionLevelIndex());
}

void Level::ReportLeft() {
    if (_levelState != GameplaySystem::LevelState::Started || _leftReported) return;
    _leftReported = true;
    if (auto* analytics = Analytics())
        analytics->LevelFailed(ReportedLevelIndex(), ReportedListedIndex(), _collectedMoney);
    LevelLeft.Invoke();
}

void Level::CompleteLevel() {
    if (_levelState == GameplaySystem::LevelState::End) return;
    _levelState = GameplaySystem::LevelState::End;
    _isCompleted = true;
    StateChanged.Invoke();
    LevelCompleted.Invoke();
    const int progressionIndex = ReportedLevelIndex();
    const int listedIndex = ReportedListedIndex();
    Session().UnlockAndSelectNextLevel();
    if (auto* analytics = Analytics())
        analytics->LevelCompleted(progressionIndex, listedIndex, _collectedMoney);
}

}  // namespace Hypercasual::Template::GameplaySystem
