#pragma once

#include <vector>

#include "interactables/InteractableType.h"
#include "level_run/ARunDisplay.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {
class GameObject;
class Template;
}  // namespace Platform
namespace Hypercasual::Template::GameplaySystem {
class EnergyController;
class InteractablePlacer;
}  // namespace Hypercasual::Template::GameplaySystem

namespace Hypercasual::Template::UI {

class UIInteractableElement;

/// The palette: one button per kind the level offers, in the level's order (a kind listed twice gets
/// two buttons).
class UIInteractables final : public GameplaySystem::ARunDisplay {
public:
    PLATFORM_TYPE(UIInteractables)

    void Init(GameplaySystem::InteractablePlacer* placer, GameplaySystem::EnergyController* energyController,
              const std::vector<GameplaySystem::InteractableType>& interactableTypes);
    /// The buttons made by `Init`, in order.
    std::vector<UIInteractableElement*> Elements() const;

    void Reflect(Platform::Fields& fields) override;

private:
    Platform::Ref<Platform::Template> prefab;
    Platform::Ref<Platform::GameObject> interactablesParent;
};

}  // namespace Hypercasual::Template::UI
