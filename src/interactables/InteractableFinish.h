#pragma once

#include "interactables/AInteractable.h"
#include "platform/scene/Transform.h"

namespace Platform {
class Transform;
}

namespace Hypercasual::Template::GameplaySystem {

/// The goal, authored into every level: walkers that reach it are counted and dance within `DanceRadius`.
class InteractableFinish final : public AInteractable {
public:
    PLATFORM_TYPE(InteractableFinish)

    /// The walker's reaction to this kind (on entering and while staying).
    void React(IWalker& walker, bool isEnter) override { walker.Finish(*this); }

    float DanceRadius() const { return danceRadius; }
    /// The camera's end viewpoint when the level completes.
    Platform::Transform* CameraPos() const { return cameraPos.Get(); }
    /// Switched on when the level completes.
    Platform::Transform* Fireworks() const { return fireworks.Get(); }

    /// Requires an `InteractableSpawnArgsPosRot`.
    void Init(const AInteractableSpawnArgs* spawnArgs) override;
    void Reflect(Platform::Fields& fields) override;

private:
    float danceRadius = 0.0f;
    Platform::Ref<Platform::Transform> cameraPos;
    Platform::Ref<Platform::Transform> fireworks;
};

}  // namespace Hypercasual::Template::GameplaySystem
