#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "interactables/InteractablePlacer.h"
#include "interactables/InteractableType.h"
#include "level_run/ARunDisplay.h"
#include "level_run/CameraMovement.h"
#include "level_run/CharactersSpawner.h"
#include "interactables/EnergyController.h"
#include "level_run/LevelStatusController.h"
#include "level_run/RunControls.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "progression/Level.h"

namespace Platform {
class BoxCollider;
class Transform;
}  // namespace Platform

namespace Hypercasual::Template::GameplaySystem {

class CameraMovement;
class InteractablePlacer;
class CharactersSpawner;
class EnergyController;
class Level;
class LevelStatusController;

/// The run of one level: its authored data, the energy budget and walker tally built at pre-start, and
/// the run itself, started by the run button, in which the spawners share the level's walkers.
class GameLevel final : public Platform::Component {
public:
    PLATFORM_TYPE(GameLevel)

    /// The most recently created level component; none once it is being destroyed.
    static GameLevel* Instance() { return _instance.Get(); }

    /// False during planning, true from `StartRun` on.
    bool IsRunStarted() const { return _isRunStarted; }
    /// Gives every spawner its share of the walkers and starts them.
    void StartRun();

    int CharactersNum() const { return charactersNum; }
    int EnergyNum() const { return energyNum; }
    const std::vector<InteractableType>& InteractableTypes() const { return interactableTypes; }
    Platform::Transform* Water() const { return water.Get(); }
    Platform::Transform* CharactersParent() const { return charactersParent.Get(); }
    Platform::BoxCollider* LimitsCol() const { return limitsCol.Get(); }
    Level* GetLevel() const { return level.Get(); }
    InteractablePlacer* Placer() const { return placer.Get(); }
    CameraMovement* GetCameraMovement() const { return cameraMovement.Get(); }
    /// Both exist from the level's pre-start on; null before.
    LevelStatusController* StatusController() const { return _statusController.get(); }
    EnergyController* GetEnergyController() const { return _energyController.get(); }
    /// The displays named by the level (palette, energy figure, walker progress); the UI wires them to
    /// this run's events.
    ARunDisplay* InteractablesDisplay() const { return uiInteractables.Get(); }
    ARunDisplay* EnergyDisplay() const { return uiEnergyStatus.Get(); }
    ARunDisplay* CharactersDisplay() const { return uiCharactersStatus.Get(); }

    /// Raised at pre-start once the tally and the energy budget exist and the placer holds the budget,
    /// before the camera may pan.
    Platform::Event<> PlanningStarted;
    /// Raised by `StartRun` once the spawners have their shares and `IsRunStarted` is true.
    Platform::Event<> RunStarted;

    /// Pause, fast-forward and retry; there from `Awake` until the level goes.
    RunControls* Controls() const { return _controls.get(); }
    /// The primary spawner followed by the further ones, from pre-start on.
    const std::vector<Platform::Ref<CharactersSpawner>>& Spawners() const { return _spawners; }

    /// The share of `charactersNum` for spawner `index` of `count`: the remainder goes one each to the
    /// first spawners, so the shares add up exactly.
    static int ShareOf(int charactersNum, int count, int index);

    /// Most walkers a level may have; far more than any level needs, few enough for every frame to stay
    /// smooth on a phone.
    static constexpr int kMaxCharacters = 1000;
    /// Most palette entries; the palette is one row of buttons.
    static constexpr std::size_t kMaxPaletteEntries = 16;
    /// Most energy a level may give: the budget is shown as a figure in the HUD and spent piece by piece.
    static constexpr int kMaxEnergy = 1000;
    /// How far from the origin, on each axis, a spawner may stand: a level spans a few dozen units, and
    /// walkers far out would walk or fall for ever before the tally could end the level.
    static constexpr float kWorldLimit = 1000.0f;
    /// The side of the square cells of the ground plan by which a walker's progress is measured.
    static constexpr float kProgressCell = 1.0f;

    void Reflect(Platform::Fields& fields) override;
    /// A level that could never end is refused: a walker count outside 1 to `kMaxCharacters`, an energy
    /// outside 0 to `kMaxEnergy`, no spawner,
    /// a spawner listed twice, a null entry, or one switched off or inactive (a share would be lost), a
    /// spawner beyond `kWorldLimit`, and a palette with `None` or more than `kMaxPaletteEntries` entries.
    void CheckAuthored(const Platform::AuthoredOrigins& origins) const override;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    /// Ends a run in which no walker made progress for `GameSettings::RunStallTime` once every spawner
    /// had released its share: the walkers still out are lost, and stop.
    void CountStalledAsLost();
    /// Whether a walker still walking entered a cell of `kProgressCell` over the ground plan that it had
    /// not been in before during this run: the measure of progress (pacing between two walls, bouncing on
    /// the spot or standing against a wall reaches none).
    bool ReachedNewCell();
    void OnLevelPreStarted();
    void OnLevelStarted() {}
    void OnLevelCompleted();
    void OnLevelFailed();

    int charactersNum = 1;
    int energyNum = 0;
    std::vector<InteractableType> interactableTypes;
    Platform::Ref<CharactersSpawner> charactersSpawner;
    std::vector<Platform::Ref<CharactersSpawner>> charactersSpawners;
    Platform::Ref<Level> level;
    Platform::Ref<Platform::Transform> charactersParent;
    Platform::Ref<Platform::Transform> water;
    Platform::Ref<Platform::BoxCollider> limitsCol;
    Platform::Ref<InteractablePlacer> placer;
    Platform::Ref<CameraMovement> cameraMovement;
    Platform::Ref<ARunDisplay> uiCharactersStatus;
    Platform::Ref<ARunDisplay> uiInteractables;
    Platform::Ref<ARunDisplay> uiEnergyStatus;

    std::shared_ptr<LevelStatusController> _statusController;
    std::unique_ptr<EnergyController> _energyController;
    std::vector<Platform::Ref<CharactersSpawner>> _spawners;
    bool _isRunStarted = false;
    /// Game time since a walker last made progress or was counted (or since the run started), the count
    /// then, and the cells each walker has been in (by its handle).
    float _sinceProgress = 0.0f;
    int _leftAtLastCount = 0;
    std::unordered_map<std::uint64_t, std::unordered_set<std::int64_t>> _visitedCells;
    std::vector<Platform::Subscription> _subscriptions;
    std::unique_ptr<RunControls> _controls;

    static inline Platform::Ref<GameLevel> _instance;
};

}  // namespace Hypercasual::Template::GameplaySystem
