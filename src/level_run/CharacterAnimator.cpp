/*
 * Drives the walker's animator and carries out the hammer swing. Pose changes pass through stored
 * flags, so the animator hears only of real changes. A swing spans two calls: SetHammerDown starts
 * it, and the animation's hit event, relayed by the callbacks component, ends it and breaks the
 * walls around the impact point.
 */
#include "level_run/CharacterAnimator.h"

#include <glm/glm.hpp>

#include "core/sfx/SfxController.h"
#include "core/vfx/VfxController.h"
#include "interactables/GameSettings.h"
#include "level_run/CharacterAnimatorCallbacksReciever.h"
#include "level_run/DestructableCollection.h"
#include "level_run/DestructableObj.h"
#include "platform/data/Reflect.h"
#include "platform/loop/Random.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem {

void CharacterAnimator::Awake() {
    if (Platform::Transform* h = hammer.Get()) h->gameObject().SetActive(false);
    if (CharacterAnimatorCallbacksReciever* relay = callbacksReciever.Get())
        _hitSubscription = relay->HammerDownHitEvent.Subscribe([this] { OnHammerDownHit(); });
}

// The handler captures this, so the subscription must not outlive the component.
void CharacterAnimator::OnDestroy() {
    _hitSubscription.Reset();
}

// The value is stored even without an animator, and a first call with false sends nothing, so the
// animator's own parameter has to start false too.
void CharacterAnimator::SetOnFloor(bool value) {
    if (value == _isOnFloor) return;
    _isOnFloor = value;
    if (Platform::Animator* a = animator.Get()) a->SetBool(IsOnFloor, value);
}

void CharacterAnimator::SetFlip(bool value) {
    if (value == _isFlip) return;
    _isFlip = value;
    if (Platform::Animator* a = animator.Get()) a->SetBool(IsFlip, value);
}

void CharacterAnimator::SetHammerDown() {
    _isHammering = true;
    if (Platform::Animator* a = animator.Get()) a->SetTrigger(HammerDown);
    if (Platform::Transform* h = hammer.Get()) h->gameObject().SetActive(true);
}

void CharacterAnimator::StartDance() {
    if (Platform::Transform* r = renderRoot.Get()) {
        // Only the yaw is replaced; pitch and roll keep their values.
        glm::vec3 euler = r->eulerAngles();
        euler.y = Platform::Random::Range(0.0f, 360.0f);
        r->SetEulerAngles(euler);
    }
    if (Platform::Animator* a = animator.Get()) a->SetBool(Dance, true);
}

void CharacterAnimator::Die() {
    if (Platform::Animator* a = animator.Get()) a->SetEnabled(false);
}

// The hammer is hidden and the flag cleared before the early return, so the walker leaves the
// hammering state even when no impact point is set.
void CharacterAnimator::OnHammerDownHit() {
    if (Platform::Transform* h = hammer.Get()) h->gameObject().SetActive(false);
    _isHammering = false;
    Platform::Transform* hit = hammerHitVfxPos.Get();
    if (!hit) return;
    const glm::vec3 impact = hit->position();
    if (auto* vfx = Vfx::VfxController::Instance()) vfx->Spawn("hammerHit", impact);
    if (auto* sfx = Sfx::SfxController::Instance()) sfx->Play("hammerHit");
    // Distance runs from the impact to each wall's origin, not its surface: with a reach of 2, an
    // origin exactly 2 away breaks and one 2.1 away stays.
    const float reach = GameSettings::Required().HammerDistance();
    // A copy: a wall's own callbacks must not change the list under the scan.
    const auto walls = DestructableCollection::DestructableObjs;
    for (const auto& ref : walls) {
        DestructableObj* wall = ref.Get();
        if (wall && glm::distance(wall->transform().position(), impact) <= reach)
            wall->Destruct(impact, hammerHitPower);
    }
}

void CharacterAnimator::Reflect(Platform::Fields& f) {
    f("animator", animator)("renderRoot", renderRoot)("callbacksReciever", callbacksReciever)(
        "hammer", hammer)("hammerHitVfxPos", hammerHitVfxPos)("hammerHitPower", hammerHitPower);
}

void CharacterAnimator::Freeze() {
    if (Platform::Animator* a = animator.Get()) a->SetEnabled(false);
}

}  // namespace Hypercasual::Template::GameplaySystem
