#pragma once

#include <stdexcept>

#include "interactables/AInteractableSpawnArgs.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Camera;
}

namespace Hypercasual::Template::GameplaySystem {

/// Base of everything a walker can meet in a level, placed by the player or authored: the busy flag that
/// walkers respect and the selection panel shown while the player has it selected.
class AInteractable : public Platform::Component {
public:
    bool IsBusy() const { return _isBusy; }
    /// Becoming busy takes effect only when `canBeBusy`; clearing always does.
    void SetIsBusy(bool value);
    bool CanBeBusy() const { return canBeBusy; }
    bool IsSelected() const { return _isSelected; }
    /// The selection panel, or null.
    Platform::GameObject* Canvas() const { return canvas.Get(); }

    /// Takes the pose the blueprint chose. The base only hides the panel; each kind requires its own exact
    /// record and throws `std::invalid_argument` for any other (or none), changing nothing.
    virtual void Init(const AInteractableSpawnArgs* spawnArgs);

    /// Shows the selection panel, drawn and hit through the level camera.
    void SelectPlaced();
    void UnselectPlaced();
    /// Asks the level's placer to remove this interactable (the selection panel's remove control).
    void CallDeconstruct();

    void Reflect(Platform::Fields& fields) override;

protected:
    AInteractable() = default;
    void Start() override;
    void LateUpdate() override;

    /// The record `spawnArgs` is when it is exactly `Args`; otherwise the invalid-argument error.
    template <class Args>
    static const Args& Require(const AInteractableSpawnArgs* spawnArgs) {
        const auto* args = dynamic_cast<const Args*>(spawnArgs);
        if (!args) throw std::invalid_argument("");
        return *args;
    }

private:
    /// The camera the panel faces and is hit through.
    static Platform::Camera* LevelCamera();

    bool canBeBusy = false;
    Platform::Ref<Platform::GameObject> canvas;
    bool _isSelected = false;
    bool _isBusy = false;
};

}  // namespace Hypercasual::Template::GameplaySystem
