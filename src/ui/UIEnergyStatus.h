/*
 * Declares the HUD's energy figure, which keeps a plain pointer to the controller and a
 * subscription to its changes, and redraws from the controller's value on each one.
 */
#pragma once

#include "platform/scene/Color.h"
#include "level_run/ARunDisplay.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Text;
}
namespace Hypercasual::Template::GameplaySystem {
class EnergyController;
}

namespace Hypercasual::Template::UI {

/// The energy left: one colour while there is some, another at exactly 0.
class UIEnergyStatus final : public GameplaySystem::ARunDisplay {
public:
    PLATFORM_TYPE(UIEnergyStatus)

    void Init(GameplaySystem::EnergyController* energyController);
    void OnEnergyNumChanged();

    void Reflect(Platform::Fields& fields) override;

protected:
    // The handler captures this component, so the subscription is given up when the component is
    // destroyed.
    void OnDestroy() override { _subscription = {}; }

private:
    Platform::Ref<Platform::Text> textMesh;
    Platform::Color textAvailableColor{1, 1, 1, 1};
    Platform::Color textUnavailableColor{1, 0.3f, 0.3f, 1};
    // Not owned; null until Init, and the redraw does nothing while it is.
    GameplaySystem::EnergyController* _energyController = nullptr;
    Platform::Subscription _subscription;
};

}  // namespace Hypercasual::Template::UI
