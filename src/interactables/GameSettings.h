#pragma once

#include "core/SingletonScriptable.h"
#include "interactables/InteractablesDictionary.h"
#include "platform/data/Template.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Material;
}

namespace Hypercasual::Template::GameplaySystem {

/// The game's tuning: walkers, camera, placement, the blueprint looks, the walker template and the
/// catalogue of placeable kinds. Read-only at run time.
class GameSettings final : public Utilities::SingletonScriptable<GameSettings> {
public:
    PLATFORM_TYPE(GameSettings)

    /// Walking speed, and the speed of the walk to a dance spot at the finish (units per second).
    float CharactersSpeed() const { return charactersSpeed; }
    /// Seconds between two walkers of one spawner.
    float CharactersSpawnInterval() const { return charactersSpawnInterval; }
    /// A walker turns back from a wall when its heading's dot with the wall's normal is below this.
    float ReverseDot() const { return reverseDot; }
    /// Seconds of game time in which no walker made progress (a new cell reached, a walker counted, a
    /// spawner still releasing) after which a run counts the walkers still out as lost, so a run in which
    /// they pace for ever still ends; 0 or less never does.
    float RunStallTime() const { return runStallTime; }
    /// Reach of a hammer strike around its point of impact.
    float HammerDistance() const { return hammerDistance; }
    float CameraMovementSpeed() const { return cameraMovementSpeed; }
    /// Below this distance a blueprint stays on its last valid spot.
    float WrongSpawnThreshold() const { return wrongSpawnThreshold; }
    /// How far above a touching finger the ghost stands while it is moved, in pixels of the 1080x1920
    /// reference (scaled as the UI is), so the finger does not hide its tick or cross; a mouse pointer
    /// takes it where it points.
    float TouchGhostLift() const { return touchGhostLift; }
    /// How far a pan may carry the level's edge past the part of the screen the HUD leaves free, in
    /// normalised screen units (2 across the screen; 0.1 is a twentieth of it): the framing fits the level
    /// tightly, so this is the
    /// room to look around, and no farther under the HUD.
    float PanOverflow() const { return panOverflow; }
    Platform::Material* BlueprintAvailable() const;
    Platform::Material* BlueprintSecondStage() const;
    Platform::Material* BlueprintUnavailable() const;
    /// The walker template that spawners instantiate.
    Platform::Template* CharacterPrefab() const { return characterPrefab.Get(); }
    const InteractablesDictionary& Interactables() const { return interactables; }

    void Reflect(Platform::Fields& fields) override;

private:
    float charactersSpeed = 0.0f;
    float charactersSpawnInterval = 0.0f;
    float reverseDot = 0.0f;
    float runStallTime = 10.0f;
    float hammerDistance = 0.0f;
    float cameraMovementSpeed = 0.0f;
    float wrongSpawnThreshold = 0.0f;
    float touchGhostLift = 0.0f;
    float panOverflow = 0.1f;
    Platform::Ref<Platform::Material> blueprintAvailable;
    Platform::Ref<Platform::Material> blueprintSecondStage;
    Platform::Ref<Platform::Material> blueprintUnavailable;
    Platform::Ref<Platform::Template> characterPrefab;
    InteractablesDictionary interactables;
};

}  // namespace Hypercasual::Template::GameplaySystem
