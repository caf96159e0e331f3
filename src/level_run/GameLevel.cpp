#include "level_run/GameLevel.h"

#include "core/sfx/SfxController.h"
#include "interactables/GameSettings.h"
#include "interactables/InteractablePlacer.h"
#include "level_run/CameraMovement.h"
#include "level_run/Character.h"
#include "level_run/CharactersSpawner.h"
#include "level_run/EnergyController.h"
#include "level_run/LevelStatusController.h"
#include "platform/data/Reflect.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/loop/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"
#include "progression/Level.h"
#include "ui/UIScreenGameplay.h"
#include "ui/UICharactersStatus.h"
#include "ui/UIEnergyStatus.h"
#include "ui/UIInteractables.h"

namespace Hypercasual::Template::GameplaySystem {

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
}

void GameLevel::OnDestroy() {
    _subscriptions.clear();
    // Whatever is torn down with the level, or after it, must find no level rather than this one.
    if (_instance.Get() == this) _instance = {};
}

void GameLevel::OnLevelPreStarted() {
    _statusController = std::make_shared<LevelStatusController>(level.Get(), charactersNum);
    _energyController = std::make_unique<EnergyController>(energyNum);
    if (placer) placer->Init(_energyController.get());
    if (uiInteractables) uiInteractables->Init(placer.Get(), _energyController.get(), interactableTypes);
    if (uiEnergyStatus) uiEnergyStatus->Init(_energyController.get());
    if (cameraMovement) cameraMovement->Init(limitsCol.Get());
    _spawners.clear();
    _spawners.push_back(charactersSpawner);
    for (const auto& s : charactersSpawners) _spawners.push_back(s);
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
    if (uiCharactersStatus) uiCharactersStatus->Init(_statusController.get());
    if (auto* screen = Platform::Engine::Current().FindFirstObjectOfType<UI::UIScreenGameplay>())
        screen->RunStarted();
    _isRunStarted = true;
    _sinceLastCount = 0.0f;
    _leftAtLastCount = _statusController ? _statusController->LeftNum() : 0;
    if (auto* sfx = Sfx::SfxController::Instance()) sfx->Play("uiClick");
}

void GameLevel::Update() {
    if (!_isRunStarted || !_statusController) return;
    // Only a run still under way; a level ended some other way (skip, cheats) is left to its tally.
    const Level* l = level.Get();
    if (!l || l->LevelState() != LevelState::Started) return;
    const int left = _statusController->LeftNum();
    if (left <= 0) return;
    if (left != _leftAtLastCount) {
        _leftAtLastCount = left;
        _sinceLastCount = 0.0f;
    }
    _sinceLastCount += Platform::Time::DeltaTime();
    const float stall = GameSettings::Required().RunStallTime();
    if (stall > 0.0f && _sinceLastCount >= stall) CountStalledAsLost();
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
    std::vector<Character*> stillOut;
    if (Platform::Transform* parent = charactersParent.Get())
        for (Character* walker : parent->gameObject().GetComponentsInChildren<Character>())
            if (walker->IsActive()) stillOut.push_back(walker);
    Platform::Log::Info("GameLevel - No walker counted for {} s; {} still out are lost",
                        GameSettings::Required().RunStallTime(), _statusController->LeftNum());
    _statusController->AddLost(stillOut);
}

void GameLevel::OnLevelCompleted() {
    if (cameraMovement) cameraMovement->OnLevelComplete();
    if (auto* sfx = Sfx::SfxController::Instance()) sfx->Play("win");
}

void GameLevel::OnLevelFailed() {
    if (auto* sfx = Sfx::SfxController::Instance()) sfx->Play("loose");
}

void GameLevel::Reflect(Platform::Fields& f) {
    f("charactersNum", charactersNum)("energyNum", energyNum)("interactableTypes", interactableTypes)(
        "charactersSpawner", charactersSpawner)("charactersSpawners", charactersSpawners)("level", level)(
        "charactersParent", charactersParent)("water", water)("limitsCol", limitsCol)("placer", placer)(
        "cameraMovement", cameraMovement)("uiCharactersStatus", uiCharactersStatus)(
        "uiInteractables", uiInteractables)("uiEnergyStatus", uiEnergyStatus);
}

}  // namespace Hypercasual::Template::GameplaySystem
