#pragma once

namespace Platform {
class Camera;
}

namespace Hypercasual::Template::GameplaySystem {

class InteractablePlacer;

/// What a blueprint hands to the interactable it places; each kind requires one exact record.
class AInteractableSpawnArgs {
public:
    virtual ~AInteractableSpawnArgs() = default;

    /// The placer that places it (and removes it again) and the camera the level is seen through; the
    /// placer fills both in.
    InteractablePlacer* placer = nullptr;
    Platform::Camera* camera = nullptr;

protected:
    AInteractableSpawnArgs() = default;
};

}  // namespace Hypercasual::Template::GameplaySystem
