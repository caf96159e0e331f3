#pragma once

#include "interactables/InteractableType.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

namespace Platform {
class Button;
class Image;
class Text;
}  // namespace Platform
namespace Hypercasual::Template::GameplaySystem {
class EnergyController;
class InteractablePlacer;
}  // namespace Hypercasual::Template::GameplaySystem

namespace Hypercasual::Template::UI {

/// One palette button: the kind's icon and cost, in its place for the whole level, dimmed and taking no
/// placement while the budget cannot cover the cost. Its press
/// (not its release) starts the placement, so the finger drags the ghost out of the button.
class UIInteractableElement final : public Platform::Component {
public:
    PLATFORM_TYPE(UIInteractableElement)

    void Init(GameplaySystem::InteractablePlacer* placer, GameplaySystem::EnergyController* energyController,
              GameplaySystem::InteractableType interactableType);
    void OnEnergyNumChanged();
    /// Starts placing this kind when it is affordable.
    void OnClicked();
    GameplaySystem::InteractableType Type() const { return _interactableType; }
    bool IsAffordable() const;
    /// The icon's tint on a button the budget cannot cover.
    static constexpr Platform::Color kDimmedIcon{1.0f, 1.0f, 1.0f, 0.35f};
    Platform::Button* GetButton() const { return button.Get(); }

    void Reflect(Platform::Fields& fields) override;

protected:
    void OnDestroy() override { _subscription = {}; }

private:
    int Cost() const;

    Platform::Ref<Platform::Button> button;
    Platform::Ref<Platform::Image> icon;
    Platform::Ref<Platform::Text> energyCostText;
    Platform::Color textAvailableColor{1, 1, 1, 1};
    Platform::Color textUnavailableColor{1, 0.3f, 0.3f, 1};
    GameplaySystem::InteractableType _interactableType = GameplaySystem::InteractableType::None;
    Platform::Ref<GameplaySystem::InteractablePlacer> _placer;
    GameplaySystem::EnergyController* _energyController = nullptr;
    Platform::Subscription _subscription;
};

}  // namespace Hypercasual::Template::UI
