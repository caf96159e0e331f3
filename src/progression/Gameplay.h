#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/LevelServices.h"
#include "core/SingletonMono.h"
#include "platform/scene/Ref.h"
#include "progression/KeptPlan.h"
#include "progression/Progression.h"
#include "progression/WalkerLooks.h"

namespace Platform {
class Template;
}

namespace Hypercasual::Template::GameplaySystem {

class Level;

/// The play session: owns the saved progression, instantiates the selected level under its own object,
/// advances the progression on completion and repeats levels at random once the list is used up. A scene
/// holds one session: a second `Gameplay` in it is a `FatalError` at load.
class Gameplay final : public Utilities::SingletonMono<Gameplay>, public ICurrentLevel {
public:
    PLATFORM_TYPE(Gameplay)

    GameplaySystem::Progression& Progression() const { return *_progression; }
    /// False until `Awake` has made the record (and for good when it failed to).
    bool HasProgression() const { return _progression != nullptr; }
    /// The walker looks owned and worn; null until `Awake` has made the record.
    GameplaySystem::WalkerLooks* Looks() const { return _looks.get(); }
    /// Listed index of the level `LoadSelectedLevel` instantiates.
    int SelectedLevelIndex() const { return _selectedLevelIndex; }
    /// The level instantiated last; null before the first load.
    Level* CurrentLevel() const;
    /// Levels completed since this session was created.
    int LevelPerSession() const { return _levelPerSession; }
    /// The level was reloaded by `RestartLevel` since the last completion.
    bool IsRestartedLevel() const { return _isRestartedLevel; }
    int ProgressionLevelIndex() const { return _progression->Level(); }
    int ListedLevelIndex() const { return _progression->LevelListedIndex(); }
    /// The progression index of the level being played: that of the level list's entry for a level played
    /// through `SetLevelOverride` when the list holds it (so its screens and tip are that level's), else
    /// `ProgressionLevelIndex`.
    int PlayedLevelIndex() const;
    /// The level number shown to the player, `PlayedLevelIndex` + 1 (at most the largest int).
    int DisplayingLevelIndex() const;
    /// The listed index of the level being played: the replayed one during a replay, else
    /// `ListedLevelIndex`.
    int PlayedListedIndex() const;

    /// Authored levels won so far, in level order: those below the progression (all of them once levels
    /// repeat).
    int WonLevelCount() const;
    /// A level the map lets the player pick: one won so far, or the one the progression plays next.
    bool IsLevelOpen(int listedIndex) const;
    /// Plays an open level from the map. The level the progression plays next is played as usual; any other
    /// is a replay: it leaves the progression where it is, a better result raises its best stars and pays
    /// only the difference, and after it the player goes on from where they were. A locked level is
    /// refused (false, nothing loaded).
    bool PlayLevel(int listedIndex);
    /// The listed index of the level being played as a replay; none for a level of the progression.
    std::optional<int> ReplayedLevelIndex() const { return _currentReplay; }
    /// The stars a completion of the level being played with `stars` adds to the total: all of them,
    /// or during a replay what they add to the level's best.
    int StarsToPay(int stars) const;

    /// Makes every session play this level template (a path under the assets) instead of the selected
    /// level, for designers and tests; empty: the selected level again.
    static void SetLevelOverride(std::string templatePath) { _levelOverride = std::move(templatePath); }

    /// Most objects a level file may place (blocks, interactables, the rig, the HUD: every node of the
    /// file, nested templates counted once each): far above any level's few dozen, and a level this big
    /// still loads in well under a second.
    static constexpr int kMaxLevelBlocks = 20000;
    /// A level file with more than `kMaxLevelBlocks` nodes is a `DataError` naming the first node past the
    /// limit; nothing of it is built.
    static void CheckLevelSize(const Platform::Template& level);

    /// Replaces the current level by a new instance of the selected one (the old one goes at frame end).
    void LoadSelectedLevel();
    /// The template the current level was built from; null before the first load.
    const Platform::Template* CurrentLevelTemplate() const;
    /// Builds the current level's template anew and only then lets the old instance go, so a template that
    /// fails to build (a `DataError`) leaves the level being played as it was.
    void RebuildCurrentLevel();
    void UnloadCurrentLevel();
    /// Reloads the selected level as a restart; the record is untouched.
    void RestartLevel();
    /// Reloads the selected level as a restart that goes straight back to planning, with the player's plan
    /// placed again (a retry from the fail screen or the pause panel).
    void RetryLevel(KeptPlan plan);
    /// The level loaded last came from `RetryLevel`.
    bool IsRetriedLevel() const { return _isRetriedLevel; }
    /// The plan of that retry, handed over once (to the level's pre-start); empty otherwise.
    KeptPlan TakeRetryPlan() { return std::exchange(_retryPlan, {}); }
    /// Counts the completed level, selects the next one, adds its money, raises its best stars and saves.
    /// A completed replay only raises the best stars, pays what they rose by and saves; the next load goes
    /// back to the progression's level.
    void UnlockAndSelectNextLevel();
    /// Ends the current level, if there is one (a level ignores a second end).
    void CompleteCurrentLevel() override;
    void FailCurrentLevel() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void RefuseASecondSession() const;
    /// The listed index of the level a `SetLevelOverride` plays, when the list holds it.
    std::optional<int> OverrideListedIndex() const;

    std::unique_ptr<GameplaySystem::Progression> _progression;
    std::unique_ptr<GameplaySystem::WalkerLooks> _looks;
    int _selectedLevelIndex = 0;
    Platform::Ref<Level> _currentLevel;
    const Platform::Template* _currentTemplate = nullptr;
    int _levelPerSession = 0;
    bool _isRestartedLevel = false;
    bool _isRetriedLevel = false;
    KeptPlan _retryPlan;
    /// The level the next load replays; none: the progression's.
    std::optional<int> _replay;
    /// The replay the current level is; none for the progression's.
    std::optional<int> _currentReplay;
    static inline std::string _levelOverride;
};

}  // namespace Hypercasual::Template::GameplaySystem
