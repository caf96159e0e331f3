#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/RandomizedValueFloat.h"
#include "interactables/IWalker.h"
#include "level_run/CharacterAnimator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Platform {
class BoxCollider;
class Collider;
class Rigidbody;
class Transform;
}  // namespace Platform

namespace Hypercasual::Template::GameplaySystem {

class AInteractable;
class CharacterAnimator;
class InteractableFinish;
class InteractableHammer;
class InteractableJump;
class InteractableRedirector;
class InteractableThrower;
class LevelStatusController;

/// The walker: walks straight ahead on the physics, turns back from walls, steps up onto low obstacles,
/// reacts to interactables, and dies below the water's height, becoming a ragdoll that is removed once it
/// has sunk 5 units below it.
class Character final : public Platform::Component, public IWalker {
public:
    PLATFORM_TYPE(Character)

    /// How far a dead walker's ragdoll sinks below the water before it is removed.
    static constexpr float kRemoveDepth = 5.0f;

    /// Starts walking along `direction`, dying below `water`'s height and reporting to `statusController`.
    void Init(const glm::vec3& direction, Platform::Transform* water,
              std::shared_ptr<LevelStatusController> statusController);

    const glm::vec3& Direction() const { return _direction; }
    /// Alive and initialised.
    bool IsActive() const { return _isActive; }
    bool IsOnFloor() const { return _isOnFloor; }
    /// Ballistic flight after a jump or a throw; walking is off.
    bool IsFreeFall() const { return _isFreeFall; }
    /// A tween carries the walker (a hop onto a jump point); its body is kinematic meanwhile.
    bool IsTweening() const { return _isTweening; }
    bool IsHammering() const;
    bool IsGoingToFinish() const { return _isGoingToFinish; }
    /// Taken out of play (a stalled run counted it lost): it stops where it is, reacts to nothing and
    /// plays nothing more.
    void TakeOutOfPlay();
    bool IsOutOfPlay() const { return _isOutOfPlay; }

    /// The floor check: whether a walker standing at `position`, turned by `rotation`, with a collider of
    /// `colliderSize`, has the floor under it (a box 35 % as wide and deep as the collider and as tall, a
    /// little below it). `hits` is scratch space. The placement preview asks the same question.
    static bool HasFloorUnder(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& colliderSize,
                              std::vector<Platform::Collider*>& hits);
    /// How long after a launch the walker cannot land.
    float FreeFallDeadzoneTime() const { return freeFallDeadzoneTime; }

    Platform::Rigidbody* Body() const { return rb.Get(); }
    Platform::BoxCollider* Col() const { return col.Get(); }
    Platform::Transform* RootBone() const { return rootBone.Get(); }
    CharacterAnimator* Animator() const { return characterAnimator.Get(); }
    const std::vector<Platform::Ref<Platform::Rigidbody>>& RagdollRbs() const { return ragdollRbs; }

    void Reflect(Platform::Fields& fields) override;

protected:
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Platform::Collision& collision) override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerStay(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;

private:
    bool ReactsNow() const;
    void OnTrigger(Platform::Collider& other, bool isEnter);
    void Die();
    void SetFreeFall();
    void SetTweening(bool value);
    void SetForward(const glm::vec3& forward);
    float WaterHeight() const;

    // The reactions the interactables choose (IWalker).
    void Jump(InteractableJump& interactableJump) override;
    void LaunchJump(InteractableJump* interactableJump, bool takenBusy);
    void Redirect(InteractableRedirector& interactableRedirector) override;
    void Throw(InteractableThrower& interactableThrower) override;
    void LaunchThrow(InteractableThrower* interactableThrower);
    void Hammer(InteractableHammer& interactableHammer) override;
    void Finish(InteractableFinish& interactableFinish) override;

    Platform::Ref<Platform::Rigidbody> rb;
    Platform::Ref<Platform::BoxCollider> col;
    Platform::Ref<CharacterAnimator> characterAnimator;
    Platform::Ref<Platform::Transform> render;
    float freeFallDeadzoneTime = 0.1f;
    Platform::Ref<Platform::Transform> rootBone;
    RandomizedValueFloat randomizedValueFloat;
    RandomizedValueFloat randomizedDeathForce;
    std::vector<Platform::Ref<Platform::Rigidbody>> ragdollRbs;
    std::vector<Platform::Ref<Platform::Collider>> ragdollCols;

    glm::vec3 _direction{0.0f, 0.0f, 1.0f};
    bool _isActive = false;
    bool _isOutOfPlay = false;
    bool _isOnFloor = false;
    bool _isFreeFall = false;
    bool _isTweening = false;
    float _freeFallDeadzoneTimer = 0.0f;
    bool _isFreeFallTimerDone = true;
    Platform::Ref<Platform::Transform> _water;
    glm::vec3 _deathForceDir{0.0f};
    std::shared_ptr<LevelStatusController> _statusController;
    bool _isGoingToFinish = false;
    std::vector<Platform::Ref<AInteractable>> _interactablesExitedThisFrame;
    std::vector<Platform::Collider*> _floorHits;
};

}  // namespace Hypercasual::Template::GameplaySystem
