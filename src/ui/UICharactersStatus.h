#pragma once

#include <memory>

#include "level_run/ARunDisplay.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Slider;
}
namespace Hypercasual::Template::GameplaySystem {
class LevelStatusController;
}

namespace Hypercasual::Template::UI {

/// The run's progress: the shares of the walkers that reached the finish and that died, from 0 to 1.
/// Shown from the start of the run.
class UICharactersStatus final : public GameplaySystem::ARunDisplay {
public:
    PLATFORM_TYPE(UICharactersStatus)

    void Init(GameplaySystem::LevelStatusController* statusController);
    void OnStatusUpdated() { SetStatus(); }

    void Reflect(Platform::Fields& fields) override;

protected:
    void OnDestroy() override { _subscription = {}; }

private:
    void SetStatus();

    Platform::Ref<Platform::Slider> reachedSlider;
    Platform::Ref<Platform::Slider> deadSlider;
    GameplaySystem::LevelStatusController* _statusController = nullptr;
    Platform::Subscription _subscription;
};

}  // namespace Hypercasual::Template::UI
