/*
 * Runs one level from planning to its end, driven by the Level's events. Pre-start builds the
 * walker tally, the energy budget and the spawner list; StartRun relies on them to deal the
 * walkers out and opens the stall check on the fixed step. That check resets a timer whenever the
 * tally changes, a walker enters new ground or a spawner is still active; when the timer runs out,
 * the walkers still out are counted as lost. CheckAuthored refuses level data with which this
 * could not work.
 */
#include "level_run/GameLevel.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "core/sfx/SfxController.h"
#include "interactables/GameSettings.h"
#include "interactables/InteractablePlacer.h"
#include "level_run/CameraMovement.h"
#include "level_run/Character.h"
#include "level_run/CharactersSpawner.h"
#include "interactables/EnergyController.h"
#include "level_run/LevelChecks.h"
#include "level_run/LevelStatusController.h"
#include "platform/data/AuthoredOrigins.h"
#include "platform/data/Reflect.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/loop/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"

namespace Hypercasual::Template::GameplaySystem {

// With 10 walkers and 4 spawners the quotient is 2 and the remainder 2, so indices 0 to 3 get 3,
// 3, 2 and 2. A count of zero or less gives 0 instead of dividing by zero.
int GameLevel::ShareOf(int charactersNum, int count, int index) {
    if (count <= 0) return 0;
    return charactersNum / count + (index < charactersNum % count ? 1 : 0);
}

void GameLevel::Awake() {
    if (Level* l = level.Get()) {
        _subscriptions.push_back(l->LevelPreStarted.Subscribe([this] { OnLevelPreStarted(); }));
        _subscriptions.push_back(l->LevelStarted.Subscribe([this] { OnLevelStarted(); }));
        _subscriptions.push_back(l->LevelFailed.Subscribe([this] { OnLevelFailed(); }));
        _subscriptions.push_back(l->LevelCompleted.Subscribe([this] { OnLevelCompleted(); }));
    }
    _instance = this;
    _controls = std::make_unique<RunControls>(*this);
}

// The subscriptions go first, since their handlers capture this. The instance is cleared only
// while it still points here, because a newer level may have taken the slot in its own Awake.
void GameLevel::OnDestroy() {
    _subscriptions.clear();
    PlanningStarted.Clear();
    RunStarted.Clear();
    _controls.reset();
    // Whatever is torn down with the level, or after it, must find no level rather than this one.
    if (_instance.Get() == this) _instance = {};
}

// The order matters: the placer receives a raw pointer to the budget, so the budget is built
// first, and listeners of PlanningStarted find both objects in place. The retry plan comes last,
// when the placer is already initialised.
void GameLevel::OnLevelPreStarted() {
    _statusController = std::make_shared<LevelStatusController>(level.Get(), charactersNum);
    _energyController = std::make_unique<EnergyController>(energyNum);
    // The callback holds a Ref rather than this, so it answers false once the level is gone.
    if (placer)
        placer->Init(_energyController.get(), cameraMovement ? cameraMovement->Camera() : nullptr,
                     [self = Platform::Ref<GameLevel>(this)] {
                         const GameLevel* run = self.Get();
                         return run && run->IsRunStarted();
                     });
    PlanningStarted.Invoke();
    if (cameraMovement) cameraMovement->Init(limitsCol.Get());
    // Emptied first, so that a repeated pre-start does not list the spawners twice and shrink the
    // shares.
    _spawners.clear();
    _spawners.push_back(charactersSpawner);
    for (const auto& s : charactersSpawners) _spawners.push_back(s);
    if (auto* session = Gameplay::Instance(); session && placer) placer->RestorePlan(session->TakeRetryPlan());
}

void GameLevel::StartRun() {
    const int n = static_cast<int>(_spawners.size());
    for (int i = 0; i < n; ++i) {
        CharactersSpawner* spawner = _spawners[static_cast<std::size_t>(i)].Get();
        if (!spawner) continue;
        spawner->Init(ShareOf(charactersNum, n, i), charactersParent.Get(), water.Get(), _statusController);
        // The spawn-point marker only shows during planning.
        if (auto* marker = spawner->gameObject().GetComponentInChildren<Platform::MeshRenderer>())
            marker->gameObject().SetActive(false);
    }
    _isRunStarted = true;
    // The run's physics starts on a whole step, so its outcome does not hang on how long the planning took.
    Platform::Time::RestartFixedSteps();
    // The stall bookkeeping starts fresh, and the count is taken now so that the first fixed step
    // does not mistake the opening tally for progress.
    _sinceProgress = 0.0f;
    _visitedCells.clear();
    _leftAtLastCount = _statusController ? _statusController->LeftNum() : 0;
    RunStarted.Invoke();
    if (auto* sfx = Sfx::SfxController::Instance()) sfx->Play("uiClick");
}

void GameLevel::FixedUpdate() {
    // On the fixed step, as every rule that decides the run, so it decides alike at any frame rate.
    if (!_isRunStarted || !_statusController) return;
    // Only a run still under way; a level ended some other way (skip, cheats) is left to its tally.
    const Level* l = level.Get();
    if (!l || l->LevelState() != LevelState::Started) return;
    const int left = _statusController->LeftNum();
    if (left <= 0) return;
    bool progressed = left != _leftAtLastCount;
    _leftAtLastCount = left;
    // Called on its own rather than skipped when progress is already known, because it also
    // records the cells; one left unrecorded would count as new ground later.
    if (ReachedNewCell()) progressed = true;
    // Walkers still to come are no stall: a spawner releases its share in its own time, then goes.
    for (const auto& ref : _spawners)
        if (const CharactersSpawner* spawner = ref.Get(); spawner && spawner->gameObject().activeInHierarchy())
            progressed = true;
    // With a step of 0.02 s and a stall time of 2 s, about 100 steps in a row without progress end
    // the run; a single step with progress starts the count again.
    _sinceProgress = progressed ? 0.0f : _sinceProgress + Platform::Time::FixedDeltaTime();
    const float stall = GameSettings::Required().RunStallTime();
    // A stall time of zero or less switches the rule off.
    if (stall > 0.0f && _sinceProgress >= stall) CountStalledAsLost();
}

// The loop goes on after one walker has reached new ground, so that the cells of the others are
// recorded too. A walker seen for the first time has an empty set and so counts as progress.
bool GameLevel::ReachedNewCell() {
    Platform::Transform* parent = charactersParent.Get();
    if (!parent) return false;
    bool any = false;
    for (Platform::Transform* child : parent->children()) {
        const Character* walker = child->gameObject().GetComponent<Character>();
        if (!walker || !walker->IsActive() || walker->IsGoingToFinish()) continue;
        const glm::vec3 p = walker->transform().position();
        // floor, unlike a plain cast, keeps the cells on both sides of zero apart: -0.5 gives -1,
        // while 0.5 gives 0. For x 2.5 and z -0.5 the key is 2 * 2^32 + 4294967295; the mask keeps
        // a negative z from borrowing from the x half.
        const auto cell = [](float v) { return static_cast<std::int64_t>(std::floor(v / kProgressCell)); };
        // Far inside the world's limits, so the two halves never overlap.
        const std::int64_t key = cell(p.x) * (std::int64_t{1} << 32) + (cell(p.z) & 0xffffffff);
        // Index and generation both enter the id, so a walker on a reused index with a new
        // generation gets its own set of cells.
        const Platform::ObjectHandle h = walker->Handle();
        const std::uint64_t id = (static_cast<std::uint64_t>(h.index) << 32) | h.generation;
        if (_visitedCells[id].insert(key).second) any = true;
    }
    return any;
}

void GameLevel::CountStalledAsLost() {
    // The spawners stop first, at once: a walker released after this would be one more than the tally
    // expects.
    for (const auto& ref : _spawners) {
        if (CharactersSpawner* spawner = ref.Get()) {
            spawner->gameObject().SetActive(false);
            Platform::Destroy(&spawner->gameObject());
        }
    }
    // The list is gathered before any walker is stopped, so TakeOutOfPlay and AddLost work on the
    // same walkers. Those already heading for the finish are left alone.
    std::vector<Character*> stillOut;
    if (Platform::Transform* parent = charactersParent.Get())
        for (Character* walker : parent->gameObject().GetComponentsInChildren<Character>())
            if (walker->IsActive() && !walker->IsGoingToFinish()) stillOut.push_back(walker);
    Platform::Log::Info("GameLevel - No walker made progress for {} s; {} still out are lost",
                        GameSettings::Required().RunStallTime(), _statusController->LeftNum());
    // Lost walkers stop where they are: nothing of them goes on behind the end screen.
    for (Character* walker : stillOut) walker->TakeOutOfPlay();
    _statusController->AddLost(stillOut);
}

void GameLevel::OnLevelCompleted() {
    if (cameraMovement) cameraMovement->OnLevelComplete();
    if (auto* sfx = Sfx::SfxController::Instance()) sfx->Play("win");
}

void GameLevel::OnLevelFailed() {
    if (auto* sfx = Sfx::SfxController::Instance()) sfx->Play("loose");
}

// The order is part of the logic: the null checks on the spawners must come before the calls at
// the end, which dereference them without a test.
void GameLevel::CheckAuthored(const Platform::AuthoredOrigins& origins) const {
    if (charactersNum < 1 || charactersNum > kMaxCharacters)
        origins.Field(*this, "charactersNum")
            .Fail(fmt::format("{} walkers: a level has 1 to {}", charactersNum, kMaxCharacters));
    if (energyNum < 0 || energyNum > kMaxEnergy)
        origins.Field(*this, "energyNum")
            .Fail(fmt::format("{} energy: a level gives 0 to {}", energyNum, kMaxEnergy));
    if (interactableTypes.size() > kMaxPaletteEntries)
        origins.Field(*this, "interactableTypes")
            .Fail(fmt::format("{} palette entries: a level offers at most {}", interactableTypes.size(),
                              kMaxPaletteEntries));
    for (std::size_t i = 0; i < interactableTypes.size(); ++i) {
        if (interactableTypes[i] == InteractableType::None)
            origins.Field(*this, "interactableTypes")
                .Index(i)
                .Fail("None (0) is no interactable kind: the palette names Jumper 1 to Hammer 5");
    }
    if (!charactersSpawner)
        origins.Field(*this, "charactersSpawner").Fail("the level has no spawner: its walkers would never come");
    for (std::size_t i = 0; i < charactersSpawners.size(); ++i) {
        const CharactersSpawner* spawner = charactersSpawners[i].Get();
        // Every spawner takes one share of the walkers; a missing or repeated one would lose its share.
        if (!spawner)
            origins.Field(*this, "charactersSpawners").Index(i).Fail("no spawner here (null)");
        // A spawner is a repeat if it is the primary one or stands at an earlier index, so the
        // report points at the later entry.
        bool repeated = spawner == charactersSpawner.Get();
        for (std::size_t j = 0; j < i && !repeated; ++j) repeated = charactersSpawners[j].Get() == spawner;
        if (repeated)
            origins.Field(*this, "charactersSpawners")
                .Index(i)
                .Fail(fmt::format("the spawner on '{}' is listed again; each spawner may be listed once",
                                  spawner->gameObject().name()));
    }
    auto checkPlace = [&](const CharactersSpawner& spawner) {
        // A spawner that never runs never releases its share.
        if (!spawner.enabled())
            origins.Field(spawner, "enabled")
                .Fail(fmt::format("the spawner on '{}' is switched off", spawner.gameObject().name()));
        // Climbs from the spawner to just below the level's own object, because one inactive
        // parent is enough to keep the spawner from running. The level's own active flag is not
        // tested.
        for (const Platform::Transform* t = &spawner.transform(); t && t != &transform(); t = t->parent()) {
            if (!t->gameObject().activeSelf())
                origins.Node(t->gameObject())
                    .Member("active")
                    .Fail(fmt::format("the spawner on '{}' is inactive", spawner.gameObject().name()));
        }
        const glm::vec3 p = spawner.transform().position();
        for (int axis = 0; axis < 3; ++axis) {
            // The limit itself is allowed: 1000 passes and 1000.5 fails, as do NaN and infinity.
            if (std::isfinite(p[axis]) && std::abs(p[axis]) <= kWorldLimit) continue;
            origins.Node(spawner.gameObject())
                .Member("position")
                .Fail(fmt::format("the spawner '{}' stands at ({}, {}, {}), beyond the world's limits of {} "
                                  "from the origin on each axis",
                                  spawner.gameObject().name(), p.x, p.y, p.z, kWorldLimit));
        }
    };
    checkPlace(*charactersSpawner);
    for (const auto& s : charactersSpawners) checkPlace(*s);
    LevelChecks::CheckSpawnerClearAhead(*charactersSpawner, gameObject(), origins);
    for (const auto& s : charactersSpawners) LevelChecks::CheckSpawnerClearAhead(*s, gameObject(), origins);
    if (const CameraMovement* camera = cameraMovement.Get())
        LevelChecks::CheckFinishInReach(gameObject(), *camera, origins);
}

// CheckAuthored names the level's fields by these same strings, so a renamed one has to change in
// both places.
void GameLevel::Reflect(Platform::Fields& f) {
    f("charactersNum", charactersNum)("energyNum", energyNum)("interactableTypes", interactableTypes)(
        "charactersSpawner", charactersSpawner)("charactersSpawners", charactersSpawners)("level", level)(
        "charactersParent", charactersParent)("water", water)("limitsCol", limitsCol)("placer", placer)(
        "cameraMovement", cameraMovement)("uiCharactersStatus", uiCharactersStatus)(
        "uiInteractables", uiInteractables)("uiEnergyStatus", uiEnergyStatus);
}

}  // namespace Hypercasual::Template::GameplaySystem
