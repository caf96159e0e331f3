#pragma once

#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Platform {
class Transform;
}

namespace Hypercasual::Template::GameplaySystem {

class LevelStatusController;

/// A spawn point. Once the run starts it releases its share of the walkers, one per spawn interval, each
/// along its own forward axis, and then removes itself.
class CharactersSpawner final : public Platform::Component {
public:
    PLATFORM_TYPE(CharactersSpawner)

    /// Starts spawning `charactersNum` walkers under `parent`; the timer and the count keep their values.
    void Init(int charactersNum, Platform::Transform* parent, Platform::Transform* water,
              std::shared_ptr<LevelStatusController> statusController);

    bool IsInited() const { return _isInited; }
    int CharactersNum() const { return _charactersNum; }
    int CharactersSpawned() const { return _charactersSpawned; }

protected:
    void Update() override;

private:
    float _timer = 0.0f;
    int _charactersSpawned = 0;
    int _charactersNum = 0;
    Platform::Ref<Platform::Transform> _parent;
    Platform::Ref<Platform::Transform> _water;
    std::shared_ptr<LevelStatusController> _statusController;
    bool _isInited = false;
};

}  // namespace Hypercasual::Template::GameplaySystem
