#pragma once

#include <stdexcept>

#include "interactables/AInteractableSpawnArgs.h"
#include "interactables/IWalker.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Camera;
}

namespace Hypercasual::Template::GameplaySystem {

class InteractablePlacer;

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
    /// A walker touches this one (`isEnter`: the first frame of the touch, else a frame it stays): the
    /// kind's reaction. The base has none (the box).
    virtual void React(IWalker& walker, bool isEnter) {}
    /// `Init`, then keeps the placer and the camera the record carries.
    void InitPlaced(const AInteractableSpawnArgs& spawnArgs);

    /// Shows the selection panel, drawn and hit through the level camera. The placer selecting it hands
    /// itself and that camera over (an authored interactable meets them only here).
    void SelectPlaced(InteractablePlacer* placer = nullptr, Platform::Camera* camera = nullptr);
    void UnselectPlaced();
    /// Asks its placer to remove this interactable (the selection panel's remove control).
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
    Platform::Camera* LevelCamera() const;

    bool canBeBusy = false;
    Platform::Ref<Platform::GameObject> canvas;
    bool _isSelected = false;
    bool _isBusy = false;
    Platform::Ref<InteractablePlacer> _placer;
    Platform::Ref<Platform::Camera> _camera;
};

}  // namespace Hypercasual::Template::GameplaySystem
