/*
 * Releases a fixed share of walkers, spaced by the spawn interval, and then destroys its own
 * object. Nothing happens until `Init`; after that `Update` adds up frame time and, at each full
 * interval, creates one walker and hands it the water and the shared tally.
 */
#include "level_run/CharactersSpawner.h"

#include "interactables/GameSettings.h"
#include "level_run/Character.h"
#include "level_run/LevelStatusController.h"
#include "platform/data/Template.h"
#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem {

void CharactersSpawner::Init(int charactersNum, Platform::Transform* parent, Platform::Transform* water,
                             std::shared_ptr<LevelStatusController> statusController) {
    _charactersNum = charactersNum;
    _parent = parent;
    _water = water;
    _statusController = std::move(statusController);
    _isInited = true;
}

void CharactersSpawner::Update() {
    if (!_isInited) return;
    // A spawner without a share has nothing to release.
    if (_charactersSpawned >= _charactersNum) {
        Platform::Destroy(&gameObject());
        return;
    }
    _timer += Platform::Time::DeltaTime();
    const GameSettings& settings = GameSettings::Required();
    // The timer starts at zero, so the first walker waits a full interval too.
    if (_timer < settings.CharactersSpawnInterval()) return;
    // The excess is dropped: at most one walker a frame.
    _timer = 0.0f;
    Platform::Template* prefab = settings.CharacterPrefab();
    if (!prefab) return;
    Character* walker = Platform::Instantiate<Character>(*prefab, _parent.Get());
    if (walker) {
        // Placed and initialised first, switched on last, so the walker has its position and
        // heading by then.
        walker->transform().SetPositionAndRotation(transform().position(), transform().rotation());
        walker->Init(transform().forward(), _water.Get(), _statusController);
        walker->gameObject().SetActive(true);
    }
    // With a share of 3, the third count removes the spawner in the same frame.
    if (++_charactersSpawned >= _charactersNum) Platform::Destroy(&gameObject());
}

}  // namespace Hypercasual::Template::GameplaySystem
