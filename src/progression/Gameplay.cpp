#include "progression/Gameplay.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/data/AssetDatabase.h"
#include "platform/data/Template.h"
#include "platform/loop/Engine.h"
#include "platform/data/FatalError.h"
#include "platform/loop/Log.h"
#include "platform/loop/Random.h"
#include "progression/GameplaySettings.h"
#include "progression/Level.h"

namespace Hypercasual::Template::GameplaySystem {

using namespace Platform;

Level* Gameplay::CurrentLevel() const {
    return _currentLevel.Get();
}

void Gameplay::CompleteCurrentLevel() {
    if (Level* level = CurrentLevel()) level->CompleteLevel();
}

void Gameplay::FailCurrentLevel() {
    if (Level* level = CurrentLevel()) level->FailLevel();
}

std::optional<int> Gameplay::OverrideListedIndex() const {
    if (_levelOverride.empty()) return std::nullopt;
    const auto levels = GameplaySettings::Required().Levels();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Platform::Template* listed = levels[i].Get();
        if (listed && (listed == _currentTemplate || listed->file() == _levelOverride)) return static_cast<int>(i);
    }
    return std::nullopt;
}

int Gameplay::PlayedLevelIndex() const {
    if (!_levelOverride.empty()) {
        if (const auto listed = OverrideListedIndex()) return *listed;
    } else if (_currentReplay) {
        return *_currentReplay;
    }
    return _progression->Level();
}

int Gameplay::PlayedListedIndex() const {
    if (!_levelOverride.empty()) {
        if (const auto listed = OverrideListedIndex()) return *listed;
    } else if (_currentReplay) {
        return *_currentReplay;
    }
    return _progression->LevelListedIndex();
}

int Gameplay::WonLevelCount() const {
    const int count = static_cast<int>(GameplaySettings::Required().Levels().size());
    return std::clamp(_progression->Level(), 0, count);
}

bool Gameplay::IsLevelOpen(int listedIndex) const {
    const int count = static_cast<int>(GameplaySettings::Required().Levels().size());
    if (listedIndex < 0 || listedIndex >= count) return false;
    return listedIndex < WonLevelCount() || listedIndex == _selectedLevelIndex;
}

bool Gameplay::PlayLevel(int listedIndex) {
    if (!IsLevelOpen(listedIndex)) {
        Log::Error("Gameplay - Level index {} is not open; it stays locked", listedIndex);
        return false;
    }
    if (listedIndex == _selectedLevelIndex) {
        _replay.reset();
    } else {
        _replay = listedIndex;
    }
    _isRestartedLevel = false;
    LoadSelectedLevel();
    return true;
}

int Gameplay::StarsToPay(int stars) const {
    if (!_currentReplay) return stars;
    return _progression->BestStars().Gain(*_currentReplay, stars);
}

int Gameplay::DisplayingLevelIndex() const {
    const int level = PlayedLevelIndex();
    return level == std::numeric_limits<int>::max() ? level : level + 1;
}

// Two sessions in one scene would each save their own record at the end, the later one over the other's
// progress: an authoring error, reported before either reads the record.
void Gameplay::RefuseASecondSession() const {
    Scene* scene = gameObject().scene();
    std::size_t sessions = 0;
    for (GameObject* go : Engine::Current().AllGameObjects()) {
        if (go->scene() == scene) sessions += go->GetComponents<Gameplay>().size();
    }
    if (sessions > 1)
        throw FatalError(fmt::format("Scene '{}' holds {} Gameplay components; a scene may hold only one",
                                     scene ? scene->path() : std::string("?"), sessions));
}

void Gameplay::Awake() {
    RefuseASecondSession();
    _progression = std::make_unique<GameplaySystem::Progression>();
    const GameplaySettings& settings = GameplaySettings::Required();
    const int count = static_cast<int>(settings.Levels().size());
    _progression->BestStars().FillWon(WonLevelCount(), _progression->Money());
    if (const int listed = _progression->LevelListedIndex(); listed < 0 || listed >= count) {
        // A record saved by a build with more levels, or one the game never wrote: within the list the
        // listed index is the level count, past it play goes on from the repeatable range. The record as
        // it was is kept aside, and the error is said everywhere the listed index is read.
        const int level = _progression->Level();
        const int fallback =
            level >= 0 && level < count ? level : std::clamp(settings.LevelsRepeatableIndex(), 0, count - 1);
        Log::Error("Gameplay - Listed level index {} is outside the level list ({} levels); playing index {}",
                   listed, count, fallback);
        _progression->SetAside(
            fmt::format("_levelListedIndex {} outside the {} listed levels", listed, count),
            fmt::format("set it to {}", fallback));
        _progression->SetLevelListedIndex(fallback);
    }
    _selectedLevelIndex = _progression->LevelListedIndex();
    _looks = std::make_unique<GameplaySystem::WalkerLooks>(*_progression);
    switch (settings.GameplayInitialLoading()) {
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

namespace {

// Counts the file's nodes depth first, without recursion: the count stops at the limit, and a deep file
// costs no stack.
void CountNodes(const Platform::Template& level, int limit) {
    struct Open {
        const Json* children;
        std::size_t next;
        std::string path;
    };
    std::vector<Open> open;
    auto enter = [&](const Json& node, const std::string& path) {
        if (!node.is_object()) return;
        if (auto it = node.find("children"); it != node.end() && it->is_array())
            open.push_back(Open{&*it, 0, JoinPath(path, "children")});
    };
    enter(level.root(), "");
    int count = 0;
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next >= top.children->size()) {
            open.pop_back();
            continue;
        }
        const std::size_t index = top.next++;
        const std::string path = JoinPath(top.path, std::to_string(index));
        if (++count > limit)
            throw DataError(level.file(), path,
                            fmt::format("the level places more than {} objects; a level holds at most {}", limit,
                                        limit));
        enter((*top.children)[index], path);
    }
}

}  // namespace

void Gameplay::CheckLevelSize(const Platform::Template& level) {
    CountNodes(level, kMaxLevelBlocks);
}

void Gameplay::LoadSelectedLevel() {
    _isRetriedLevel = false;
    _retryPlan.clear();
    UnloadCurrentLevel();
    const Platform::Template* level = nullptr;
    if (!_levelOverride.empty()) {
        level = Platform::Engine::Current().assets().Load<Platform::Template>(_levelOverride);
        if (!level) throw Platform::FatalError("no level at '" + _levelOverride + "'");
    } else {
        // The selected index is always inside the list: checked at session start, drawn inside it after;
        // a replay's is an open level's.
        const auto levels = GameplaySettings::Required().Levels();
        level = levels[static_cast<std::size_t>(_replay.value_or(_selectedLevelIndex))].Get();
    }
    _currentReplay = _levelOverride.empty() ? _replay : std::nullopt;
    CheckLevelSize(*level);
    _currentTemplate = level;
    _currentLevel = Platform::Instantiate<Level>(*level, &transform());
}

const Platform::Template* Gameplay::CurrentLevelTemplate() const {
    return _currentLevel ? _currentTemplate : nullptr;
}

void Gameplay::RebuildCurrentLevel() {
    if (!_currentTemplate) return;
    CheckLevelSize(*_currentTemplate);
    Level* next = Platform::Instantiate<Level>(*_currentTemplate, &transform());
    UnloadCurrentLevel();
    _currentLevel = next;
}

void Gameplay::UnloadCurrentLevel() {
    Level* level = _currentLevel.Get();
    if (!level) return;
    // Out of sight at once: it goes at the end of the frame, and that frame draws the new level alone.
    level->gameObject().SetActive(false);
    Destroy(&level->gameObject());
}

void Gameplay::RestartLevel() {
    if (Level* level = _currentLevel.Get()) level->ReportLeft();
    _isRestartedLevel = true;
    LoadSelectedLevel();
}

void Gameplay::RetryLevel(KeptPlan plan) {
    RestartLevel();
    // Read by the new level when it first runs, after this frame's load.
    _isRetriedLevel = true;
    _retryPlan = std::move(plan);
}

void Gameplay::UnlockAndSelectNextLevel() {
    const GameplaySettings& settings = GameplaySettings::Required();
    const Level* completed = _currentLevel.Get();
    const int stars = completed ? completed->CollectedMoney() : 0;
    _isRestartedLevel = false;
    if (_currentReplay) {
        // The player's place in the level order stays; only a better result counts, by what it adds.
        _progression->AddMoney(_progression->BestStars().Raise(*_currentReplay, stars));
        _replay.reset();
        ++_levelPerSession;
        _progression->Save();
        return;
    }
    if (_levelOverride.empty()) {
        _progression->BestStars().Raise(_progression->LevelListedIndex(), stars);
    } else if (const auto listed = OverrideListedIndex()) {
        _progression->BestStars().Raise(*listed, stars);
    }
    _progression->AddLevels(1);
    const int count = static_cast<int>(settings.Levels().size());
    if (const int level = _progression->Level(); level >= 0 && level < count) {
        _progression->SetLevelListedIndex(level);
    } else {
        int from = settings.LevelsRepeatableIndex();
        if (from < 0 || from >= count) {
            // The draw below could not give a listed level: keep it inside the list.
            Log::Error("Gameplay - levelsRepeatableIndex {} is not below the number of levels ({})", from,
                       count);
            from = std::clamp(from, 0, count - 1);
        }
        _progression->SetLevelListedIndex(Random::Range(from, count));
    }
    _selectedLevelIndex = _progression->LevelListedIndex();
    _progression->AddMoney(stars);
    ++_levelPerSession;
    _progression->Save();
}

}  // namespace Hypercasual::Template::GameplaySystem
