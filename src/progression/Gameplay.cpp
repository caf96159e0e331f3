#include "progression/Gameplay.h"

#include "platform/data/Template.h"
#include "platform/loop/Log.h"
#include "platform/loop/Random.h"
#include "progression/GameplaySettings.h"
#include "progression/Level.h"

namespace Hypercasual::Template::GameplaySystem {

using namespace Platform;

Level* Gameplay::CurrentLevel() const {
    return _currentLevel.Get();
}

void Gameplay::Awake() {
    _progression = std::make_unique<GameplaySystem::Progression>();
    _selectedLevelIndex = _progression->LevelListedIndex();
    switch (GameplaySettings::Required().GameplayInitialLoading()) {
        case InitialLoadingType::Every:
            LoadSelectedLevel();
            break;
        case InitialLoadingType::OnlyFirst:
            if (_progression->Level() == 0) LoadSelectedLevel();
            break;
        case InitialLoadingType::None:
            break;
    }
}

void Gameplay::OnDestroy() {
    if (_progression) _progression->Save();
}

void Gameplay::LoadSelectedLevel() {
    UnloadCurrentLevel();
    const auto levels = GameplaySettings::Required().Levels();
    if (levels.empty()) {
        Log::Error("Gameplay - The level list is empty; no level to load");
        return;
    }
    int index = _selectedLevelIndex;
    if (index < 0 || index >= static_cast<int>(levels.size())) {
        // A record saved by a build with more levels: play on from the repeatable range rather than crash.
        const int fallback = std::clamp(GameplaySettings::Required().LevelsRepeatableIndex(), 0,
                                        static_cast<int>(levels.size()) - 1);
        Log::Error("Gameplay - Listed level index {} is outside the level list ({} levels); loading index {}",
                   index, levels.size(), fallback);
        index = fallback;
    }
    const Platform::Template* level = levels[static_cast<std::size_t>(index)].Get();
    _currentLevel = Platform::Instantiate<Level>(*level, &transform());
}

void Gameplay::UnloadCurrentLevel() {
    if (Level* level = _currentLevel.Get()) Destroy(&level->gameObject());
}

void Gameplay::RestartLevel() {
    _isRestartedLevel = true;
    LoadSelectedLevel();
}

void Gameplay::UnlockAndSelectNextLevel() {
    _isRestartedLevel = false;
    _progression->SetLevel(_progression->Level() + 1);
    const int count = static_cast<int>(GameplaySettings::Required().Levels().size());
    if (_progression->Level() < count) {
        _progression->SetLevelListedIndex(_progression->Level());
    } else {
        int from = GameplaySettings::Required().LevelsRepeatableIndex();
        if (from < 0 || from >= count) {
            // The draw below could not give a listed level: repeat from the last level instead.
            Log::Error("Gameplay - levelsRepeatableIndex {} is not below the number of levels ({})", from,
                       count);
            from = std::clamp(from, 0, std::max(count - 1, 0));
        }
        _progression->SetLevelListedIndex(Random::Range(from, count));
    }
    _selectedLevelIndex = _progression->LevelListedIndex();
    if (Level* level = _currentLevel.Get())
        _progression->SetMoney(_progression->Money() + level->CollectedMoney());
    ++_levelPerSession;
    _progression->Save();
}

}  // namespace Hypercasual::Template::GameplaySystem
