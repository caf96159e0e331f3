#pragma once

#include "core/RandomizedValueFloat.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Platform {
class Transform;
}

namespace Hypercasual::Template::GameplaySystem {

class CharacterAnimatorCallbacksReciever;

/// The only code that talks to the walker's animator: it sends the pose parameters, shows the hammer
/// during a swing and performs its hit, breaking the walls in reach.
class CharacterAnimator final : public Platform::Component {
public:
    PLATFORM_TYPE(CharacterAnimator)

    static constexpr int IsOnFloor = Platform::Animator::StringToHash("IsOnFloor");
    static constexpr int IsFlip = Platform::Animator::StringToHash("IsFlip");
    static constexpr int HammerDown = Platform::Animator::StringToHash("HammerDown");
    static constexpr int Dance = Platform::Animator::StringToHash("Dance");

    /// A swing is under way, from `SetHammerDown` to its hit; the walker ignores collisions meanwhile.
    bool IsHammering() const { return _isHammering; }

    /// Sends "IsOnFloor" only when the value changes (the stored value starts false).
    void SetOnFloor(bool value);
    /// Sends "IsFlip" only when the value changes.
    void SetFlip(bool value);
    /// Starts a swing: the hammer shows and "HammerDown" fires.
    void SetHammerDown();
    /// Turns the model to a random heading and dances for good.
    void StartDance();
    /// Stops animating, so the ragdoll takes over.
    void Die();
    /// Holds the pose where it is (a walker taken out of play).
    void Freeze();

    Platform::Transform* Hammer() const { return hammer.Get(); }
    Platform::Transform* HammerHitVfxPos() const { return hammerHitVfxPos.Get(); }

    void Reflect(Platform::Fields& fields) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnHammerDownHit();

    Platform::Ref<Platform::Animator> animator;
    Platform::Ref<Platform::Transform> renderRoot;
    Platform::Ref<CharacterAnimatorCallbacksReciever> callbacksReciever;
    Platform::Ref<Platform::Transform> hammer;
    Platform::Ref<Platform::Transform> hammerHitVfxPos;
    RandomizedValueFloat hammerHitPower;
    bool _isOnFloor = false;
    bool _isFlip = false;
    bool _isHammering = false;
    Platform::Subscription _hitSubscription;
};

}  // namespace Hypercasual::Template::GameplaySystem
