/*
 * Runs one walker from its start until it drowns, reaches the finish or is taken out of play.
 * FixedUpdate drives the body along `_direction` unless a free fall or a tween has hold of it;
 * wall bounces, redirectors and throws change that direction. Jumps and throws take the body from
 * physics with SetTweening, hand it back with a launch velocity, and leave it in free fall until
 * FixedUpdate sees the landing. Trigger events pass through OnTrigger to the interactable's React,
 * which is given the walker. Init comes first, as it supplies the heading, the water and the
 * status controller used later.
 */
#include "level_run/Character.h"

#include <algorithm>

#include "core/TemplateExt.h"
#include "core/sfx/SfxController.h"
#include "core/vfx/VfxController.h"
#include "interactables/AInteractable.h"
#include "interactables/GameSettings.h"
#include "interactables/InteractableFinish.h"
#include "interactables/InteractableHammer.h"
#include "interactables/InteractableJump.h"
#include "interactables/InteractableRedirector.h"
#include "interactables/InteractableThrower.h"
#include "level_run/CharacterAnimator.h"
#include "level_run/LevelStatusController.h"
#include "platform/data/Reflect.h"
#include "platform/loop/Motion.h"
#include "platform/loop/Random.h"
#include "platform/loop/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace Hypercasual::Template::GameplaySystem {

namespace {

constexpr const char* kFloorLayer = "Floor";
constexpr const char* kDebrisLayer = "CharactersDebris";
constexpr const char* kInteractableTag = "Interactable";

// Gives the zero vector for a near-zero input instead of dividing by its length, so callers can
// test the result's length to learn that there was no direction. For example (3, 0, 4) becomes
// (0.6, 0, 0.8).
glm::vec3 Normalized(const glm::vec3& v) {
    const float length = glm::length(v);
    return length < 0.00001f ? glm::vec3(0.0f) : v / length;
}

glm::vec3 Horizontal(const glm::vec3& v) {
    return {v.x, 0.0f, v.z};
}

// Below this the walker's heading changed by more than about 2.5 degrees.
constexpr float kTurnedDot = 0.999f;

// Every walker event is seen and heard: a muted phone still shows it.
void Feedback(const char* sound, const char* effect, const glm::vec3& at) {
    // The two controllers are looked up separately, so a missing one silences its own half and the
    // other still plays.
    if (auto* vfx = Vfx::VfxController::Instance()) vfx->Spawn(effect, at);
    if (auto* sfx = Sfx::SfxController::Instance()) sfx->Play(sound);
}

}  // namespace

// `direction` is stored as given and later multiplied by the walking speed, so it should be
// horizontal and of unit length: a vector of length 2 would walk twice as fast.
void Character::Init(const glm::vec3& direction, Platform::Transform* water,
                     std::shared_ptr<LevelStatusController> statusController) {
    _direction = direction;
    _water = water;
    _statusController = std::move(statusController);
    _isActive = true;
}

bool Character::IsHammering() const {
    const CharacterAnimator* animator = characterAnimator.Get();
    return animator && animator->IsHammering();
}

float Character::WaterHeight() const {
    const Platform::Transform* water = _water.Get();
    // Without water the height is so low that no walker counts as below it, which turns drowning
    // off.
    return water ? water->position().y : -1e30f;
}

void Character::Update() {
    if (_isOutOfPlay) return;
    // Walking, flying, sinking or dancing, a walker is what the player watches.
    Platform::Motion::Report();
    if (_isActive && transform().position().y < WaterHeight()) Die();
}

// Does one physics step: a drowned walker has its ragdoll pushed about, a living one is turned,
// checked for floor and given its walking velocity.
void Character::FixedUpdate() {
    if (!rb || !col || _isOutOfPlay) return;
    Platform::Rigidbody& body = *rb;
    if (!_isActive) {
        const Platform::Transform* bone = rootBone.Get();
        // The root bone is measured rather than the walker's own transform, because Die makes the
        // main body kinematic and leaves the sinking to the ragdoll parts.
        if (bone && bone->position().y < WaterHeight() - kRemoveDepth) {
            Platform::Destroy(&gameObject());
            return;
        }
        // The push is repeated in every fixed step, around the direction of motion at death, with
        // a new random deviation and strength for each part.
        for (const auto& ref : ragdollRbs) {
            if (Platform::Rigidbody* part = ref.Get()) {
                const glm::vec3 d =
                    Normalized(TemplateExt::RandomizeV3Add(_deathForceDir, -1.0f, 1.0f, false));
                part->AddForce(d * randomizedDeathForce.Value(), Platform::ForceMode::Force);
            }
        }
        return;
    }

    // Exits are remembered for one step of a living walker; without this clearing, an interactable
    // once left could never act on this walker again.
    _interactablesExitedThisFrame.clear();

    // Face the motion; standing still or moving nearly straight up or down keeps the heading.
    const glm::vec3 h = Horizontal(Normalized(body.velocity()));
    // The velocity is normalised before it is flattened, so 0.1 is the horizontal share of the
    // motion, not a speed. Falling at (0.5, -10, 0) gives about 0.05 and keeps the heading.
    if (glm::length(h) > 0.1f) {
        const glm::vec3 heading = glm::normalize(h);
        // Turns of less than about a quarter of a degree are skipped, so the transform is not
        // rewritten in every step of a straight walk.
        if (glm::dot(transform().forward(), heading) < 0.99999f) transform().SetForward(heading);
    }

    // Counts down the time after a launch during which floor contact is not taken for a landing.
    if (_isFreeFall && _freeFallDeadzoneTimer > 0.0f) {
        _freeFallDeadzoneTimer -= Platform::Time::FixedDeltaTime();
        if (_freeFallDeadzoneTimer <= 0.0f) _isFreeFallTimerDone = true;
    }

    const Platform::BoxCollider& box = *col;
    const bool onFloor = HasFloorUnder(box.transform().position(), transform().rotation(), box.size(), _floorHits);
    // The animator is told on a change of state, not in every step.
    if (onFloor != _isOnFloor) {
        _isOnFloor = onFloor;
        if (CharacterAnimator* animator = characterAnimator.Get()) animator->SetOnFloor(onFloor);
    }
    // The timer condition matters just after a launch, when the floor is still within the probe's
    // reach: without it the free fall would end at once and walking would overwrite the launch
    // velocity.
    if (_isOnFloor && _isFreeFall && _isFreeFallTimerDone) {
        _isFreeFall = false;
        Feedback("land", "landing", transform().position());
    }
    if (_isGoingToFinish) {
        if (CharacterAnimator* animator = characterAnimator.Get()) animator->SetOnFloor(true);
    }
    // In free fall the launch velocity must be left alone, and during a tween the tween moves the
    // transform.
    if (_isFreeFall || _isTweening) return;

    const float speed = GameSettings::Required().CharactersSpeed();
    // The vertical speed is carried over, so gravity goes on working while the horizontal part is
    // reset to walking speed.
    body.SetVelocity({_direction.x * speed, body.velocity().y, _direction.z * speed});
}

bool Character::HasFloorUnder(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& size,
                              std::vector<Platform::Collider*>& hits) {
    // The probe box sits 0.05 lower than the given position, so it reaches a little below the
    // walker's box and finds the floor it stands on.
    const glm::vec3 center = position - glm::vec3(0.0f, 0.05f, 0.0f);
    // The probe covers 35% of the box's width and depth, so a wall touching the side is not
    // mistaken for floor, and a walker is off the floor once its middle is over an edge. A box 1
    // wide is probed 0.175 to each side.
    const glm::vec3 halfExtents(0.35f * size.x / 2.0f, size.y / 2.0f, 0.35f * size.z / 2.0f);
    return Platform::Physics::OverlapBoxNonAlloc(center, halfExtents, hits, rotation,
                                                 Platform::Layers::GetMask({kFloorLayer}),
                                                 Platform::QueryTriggerInteraction::Ignore) > 0;
}

// The common gate for collisions and triggers. A finished walker is kinematic and so stays shut
// out, which also keeps it from being counted twice. It reads `rb` directly, so the body must be
// set.
bool Character::ReactsNow() const {
    return _isActive && !_isTweening && !rb->isKinematic() && !IsHammering();
}

void Character::OnCollisionEnter(const Platform::Collision& collision) {
    if (!ReactsNow() || collision.contacts.empty()) return;
    Platform::Rigidbody& body = *rb;
    const Platform::ContactPoint& contact = collision.contacts.front();
    const glm::vec3 n = Normalized(contact.normal);
    // The sign is turned so that the vector points the way the walker was going into the obstacle;
    // `p` is its horizontal direction and `m` its horizontal speed, which the bounce keeps.
    const glm::vec3 v = -collision.relativeVelocity;
    const glm::vec3 p = Normalized(Horizontal(v));
    const float m = glm::length(Horizontal(v));

    // The wall probe looks towards what was hit: along the walker's heading that is straight ahead, but a
    // wall met at an angle is touched by a front corner, off the heading's line. It reaches the collider's
    // side facing the contact and a little beyond (0.55 of the depth head-on). A contact from below (a
    // landing) has no side, so the probe looks straight ahead.
    const glm::vec3 towards = -Normalized(Horizontal(n));
    const bool fromSide = glm::length(towards) > 0.5f;
    const glm::vec3 direction = fromSide ? towards : transform().forward();
    const glm::vec3 size = col->size();
    // Half the box's extent along the probe, plus a margin. With a box of 1 by 1, head-on gives
    // 0.5 + 0.05 = 0.55, and at 45 degrees 0.5 * (0.707 + 0.707) + 0.05, about 0.76, which reaches
    // past the corner.
    const float reach = 0.5f * (std::abs(glm::dot(direction, transform().right())) * size.x +
                                std::abs(glm::dot(direction, transform().forward())) * size.z) +
                        0.05f * size.z;
    const glm::vec3 origin = transform().position() + transform().up() * 0.1f;
    // The ray starts 0.1 above the walker's origin, so it passes over anything lower, which is
    // then stepped onto instead of bounced off.
    if (Platform::Physics::Raycast(origin, direction, reach, Platform::Layers::GetMask({kFloorLayer}),
                                   Platform::QueryTriggerInteraction::Ignore)) {
        const float dot = glm::dot(p, n);
        // The dot is -1 for a head-on hit and nears 0 for a graze, so the setting decides how
        // directly a wall must be hit to turn the walker.
        if (dot < GameSettings::Required().ReverseDot()) {
            // Mirrors the motion at the wall. Going (0.707, 0, 0.707) into a wall with normal (0,
            // 0, -1), the dot is -0.707 and the result is (0.707, 0, -0.707).
            const glm::vec3 r = p - 2.0f * dot * n;
            const glm::vec3 bounced(r.x * m, body.velocity().y, r.z * m);
            body.SetVelocity(bounced);
            // The walking direction has to follow the bounce, or the next fixed step would drive
            // the walker back into the wall.
            _direction = Normalized(Horizontal(bounced));
        }
        // A graze also returns here, so touching a wall never lifts the walker to the contact
        // point.
        return;
    }
    // Nothing of the level there: whatever was bumped into (a crate, a kerb, the floor on landing) is
    // stepped onto at the first point of contact.
    glm::vec3 position = transform().position();
    position.y = contact.point.y + 0.01f;
    transform().SetPosition(position);
}

void Character::OnTriggerEnter(Platform::Collider& other) {
    OnTrigger(other, true);
}

void Character::OnTriggerStay(Platform::Collider& other) {
    OnTrigger(other, false);
}

void Character::OnTrigger(Platform::Collider& other, bool isEnter) {
    if (!ReactsNow() || !other.gameObject().CompareTag(kInteractableTag)) return;
    AInteractable* interactable = other.GetComponent<AInteractable>();
    // A busy interactable is carrying another walker through its hop or throw; this one gets its
    // chance from a later stay event.
    if (!interactable || interactable->IsBusy()) return;
    const Platform::Ref<AInteractable> ref(interactable);
    // A stay or enter event arriving in the same step as the exit must not set the interactable
    // off again.
    if (std::find(_interactablesExitedThisFrame.begin(), _interactablesExitedThisFrame.end(), ref) !=
        _interactablesExitedThisFrame.end())
        return;
    // The kind decides how the walker reacts, and whether staying in its trigger counts.
    interactable->React(*this, isEnter);
}

void Character::OnTriggerExit(Platform::Collider& other) {
    if (!_isActive || _isTweening || rb->isKinematic() || !other.gameObject().CompareTag(kInteractableTag))
        return;
    AInteractable* interactable = other.GetComponent<AInteractable>();
    if (!interactable) return;
    const Platform::Ref<AInteractable> ref(interactable);
    if (std::find(_interactablesExitedThisFrame.begin(), _interactablesExitedThisFrame.end(), ref) ==
        _interactablesExitedThisFrame.end())
        _interactablesExitedThisFrame.push_back(ref);
}

// Stops a living walker where it is. A drowned one is left alone, so its ragdoll goes on sinking.
void Character::TakeOutOfPlay() {
    if (!_isActive) return;
    _isActive = false;
    _isOutOfPlay = true;
    // A hop or a throw under way stops too; its interactable is left busy, the level being over.
    Platform::Tween::KillAll(&gameObject());
    if (Platform::Rigidbody* body = rb.Get()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetIsKinematic(true);
    }
    if (CharacterAnimator* animator = characterAnimator.Get()) animator->Freeze();
}

// Starts a free fall and rearms the landing delay. `freeFallDeadzoneTime` must be above zero,
// since the countdown in FixedUpdate is what marks the delay as over and allows the landing.
void Character::SetFreeFall() {
    _isFreeFall = true;
    _isFreeFallTimerDone = false;
    _freeFallDeadzoneTimer = freeFallDeadzoneTime;
}

// The flag and the kinematic state change together: the flag stops walking and reactions, and the
// kinematic body keeps physics from pulling against the tween.
void Character::SetTweening(bool value) {
    _isTweening = value;
    rb->SetIsKinematic(value);
}

// Changes where the walker heads; the visible turn follows in FixedUpdate from the resulting
// velocity. A purely vertical vector gives a zero direction, which is standing still.
void Character::SetForward(const glm::vec3& forward) {
    _direction = Normalized({forward.x, 0.0f, forward.z});
}

// Swaps the single walking body for the ragdoll, which takes over its velocity so that the motion
// carries on unbroken. Clearing `_isActive` first keeps Update from calling this again.
void Character::Die() {
    _isActive = false;
    Platform::Rigidbody& body = *rb;
    const glm::vec3 velocity = body.velocity();
    const int debris = Platform::Layers::NameToLayer(kDebrisLayer);
    for (const auto& ref : ragdollRbs) {
        Platform::Rigidbody* part = ref.Get();
        if (!part) continue;
        // Living walkers keep their ragdoll out of the physics world altogether; it joins it here.
        part->SetEnabled(true);
        part->SetDrag(randomizedValueFloat.Value());
        part->SetIsKinematic(false);
        part->SetVelocity(velocity);
        const glm::vec3 scatter = Normalized(TemplateExt::RandomizeV3(-1.0f, 1.0f));
        part->AddForce(scatter * Platform::Random::Range(0.0f, 1.0f), Platform::ForceMode::VelocityChange);
        part->gameObject().SetLayer(debris);
    }
    for (const auto& ref : ragdollCols) {
        Platform::Collider* c = ref.Get();
        if (!c) continue;
        c->SetEnabled(true);
        c->gameObject().SetLayer(debris);
    }
    _deathForceDir = Normalized(velocity);
    if (CharacterAnimator* animator = characterAnimator.Get()) animator->Die();
    // The main body and its collider are retired once the ragdoll has taken over, so the two do
    // not push each other.
    body.SetIsKinematic(true);
    col->SetEnabled(false);
    if (_statusController) _statusController->AddDead(this);
    glm::vec3 surface = transform().position();
    surface.y = WaterHeight();
    Feedback("drown", "splash", surface);
}

// ---- Reactions ---------------------------------------------------------------------------------------

void Character::Jump(InteractableJump& interactableJump) {
    // In the air there is no hop to the jump point: the walker is launched from where it is,
    // without having marked the interactable busy.
    if (!_isOnFloor) {
        LaunchJump(&interactableJump, false);
        return;
    }
    interactableJump.SetIsBusy(true);
    SetTweening(true);
    // The callback runs after the hop, when either object may be gone, so both are held as
    // references and looked up again.
    const Platform::Ref<Character> self(this);
    const Platform::Ref<InteractableJump> jumper(&interactableJump);
    const glm::vec3 target = interactableJump.JumpPoint() ? interactableJump.JumpPoint()->position()
                                                          : interactableJump.transform().position();
    Platform::Tween::Jump(transform(), target, interactableJump.AnimJumpPower(), 1,
                          interactableJump.AnimJumpDuration())
        .SetEase(Platform::Ease::InOutSine)
        .OnComplete([self, jumper] {
            if (Character* walker = self.Get()) walker->LaunchJump(jumper.Get(), true);
        });
}

// `takenBusy` tells whether this walker marked the interactable busy, so an airborne launch does
// not release it from under another walker.
void Character::LaunchJump(InteractableJump* interactableJump, bool takenBusy) {
    // The body must stop being kinematic before it is given a velocity or a force. The old
    // velocity is then cleared, so the launch is the same however fast the walker arrived.
    SetTweening(false);
    SetFreeFall();
    Platform::Rigidbody& body = *rb;
    body.SetVelocity(glm::vec3(0.0f));
    if (interactableJump) {
        body.AddForce(interactableJump->LaunchVelocity(_direction), Platform::ForceMode::VelocityChange);
        if (takenBusy) interactableJump->SetIsBusy(false);
    }
    Feedback("jump", "puff", transform().position());
}

void Character::Redirect(InteractableRedirector& interactableRedirector) {
    const glm::vec3 f = interactableRedirector.transform().forward();
    const glm::vec3 before = _direction;
    _direction = Normalized({f.x, 0.0f, f.z});
    // Heard and seen only when the walker really turns: one already going that way just walks on.
    if (glm::dot(before, _direction) < kTurnedDot) Feedback("turn", "puff", transform().position());
}

// Carries the walker to the throw point while its model turns to the throw's direction, then
// LaunchThrow sends it off. Both tweens share one duration, so the turn spans the whole hop.
void Character::Throw(InteractableThrower& interactableThrower) {
    if (!_isOnFloor) return;
    interactableThrower.SetIsBusy(true);
    SetTweening(true);
    const Platform::Ref<Character> self(this);
    const Platform::Ref<InteractableThrower> thrower(&interactableThrower);
    Platform::Transform* point = interactableThrower.JumpPoint();
    const glm::vec3 target = point ? point->position() : interactableThrower.transform().position();
    const float duration = interactableThrower.AnimJumpDuration();
    Platform::Tween::Jump(transform(), target, interactableThrower.AnimJumpPower(), 1, duration)
        .SetEase(Platform::Ease::Linear)
        .OnComplete([self, thrower] {
            if (Character* walker = self.Get()) walker->LaunchThrow(thrower.Get());
        });
    Platform::Transform* model = render.Get();
    if (model) {
        const glm::vec3 originalDir = model->forward();
        const glm::vec3 targetDir = point ? point->forward() : interactableThrower.transform().forward();
        const Platform::Ref<Platform::Transform> modelRef(model);
        Platform::Tween::Value(0.0f, 1.0f, duration,
                               [modelRef, originalDir, targetDir](float t) {
                                   Platform::Transform* m = modelRef.Get();
                                   if (!m) return;
                                   const glm::vec3 d = Normalized(
                                       originalDir + (targetDir - originalDir) * std::clamp(t, 0.0f, 1.0f));
                                   // Halfway between opposite directions, such as (0, 0, 1) and
                                   // (0, 0, -1), the blend is zero and has no heading, so the
                                   // model keeps its last one.
                                   if (glm::length(d) > 0.0f) m->SetForward(d);
                               })
            .SetEase(Platform::Ease::Linear)
            .SetLink(&gameObject())
            .OnComplete([modelRef] {
                // The model was turned by itself, so its local rotation is reset to line up with
                // the walker again, which LaunchThrow turns to the launch direction.
                if (Platform::Transform* m = modelRef.Get()) m->SetLocalRotation(glm::quat(1, 0, 0, 0));
            });
    }
    if (CharacterAnimator* animator = characterAnimator.Get()) animator->SetFlip(true);
}

void Character::LaunchThrow(InteractableThrower* interactableThrower) {
    if (interactableThrower) interactableThrower->Animate();
    SetTweening(false);
    SetFreeFall();
    Platform::Rigidbody& body = *rb;
    body.SetVelocity(glm::vec3(0.0f));
    if (interactableThrower) {
        // The launch direction also becomes the walking direction, so the walker goes on that way
        // after landing.
        _direction = interactableThrower->LaunchDirection();
        if (glm::length(_direction) > 0.0f) transform().SetForward(_direction);
        body.AddForce(interactableThrower->LaunchVelocity(), Platform::ForceMode::VelocityChange);
    }
    if (CharacterAnimator* animator = characterAnimator.Get()) animator->SetFlip(false);
    if (interactableThrower) interactableThrower->SetIsBusy(false);
    Feedback("throw", "puff", transform().position());
}

void Character::Hammer(InteractableHammer& interactableHammer) {
    if (rb->isKinematic() || !_isOnFloor || interactableHammer.IsUsed()) return;
    // Marked at once rather than when the blow lands, so a second walker in the same trigger does
    // not use it too.
    interactableHammer.MarkAsUsed();
    if (CharacterAnimator* animator = characterAnimator.Get()) animator->SetHammerDown();
}

void Character::Finish(InteractableFinish& interactableFinish) {
    if (rb->isKinematic() || !_isOnFloor) return;
    // Takes the walker from physics for good; this also makes the check above and ReactsNow refuse
    // a second finish.
    rb->SetIsKinematic(true);
    const glm::vec3 finish = interactableFinish.transform().position();
    glm::vec3 position = transform().position();
    position.y = finish.y;
    transform().SetPosition(position);

    const glm::vec3 random = TemplateExt::RandomizeV3(-1.0f, 1.0f);
    const glm::vec3 d = Normalized({random.x, 0.0f, random.z});
    const float r = Platform::Random::Range(0.0f, 1.0f);
    // Picks a random spot around the finish so the dancers spread out. With a dance radius of 2
    // and `r` at 0.5, it lies 1 unit from the centre.
    const glm::vec3 spot = finish + d * interactableFinish.DanceRadius() * r;
    const glm::vec3 toSpot = Horizontal(spot - position);
    // A spot right where the walker stands gives no direction, and normalising a zero vector would
    // yield invalid numbers.
    if (glm::length(toSpot) > 0.00001f) transform().SetForward(glm::normalize(toSpot));

    const Platform::Ref<CharacterAnimator> animator(characterAnimator.Get());
    // With SetSpeedBased the last argument is a speed, not a duration, so a farther spot takes
    // longer to reach.
    Platform::Tween::Move(transform(), spot, GameSettings::Required().CharactersSpeed())
        .SetSpeedBased()
        .SetEase(Platform::Ease::OutSine)
        .OnComplete([animator] {
            if (CharacterAnimator* a = animator.Get()) a->StartDance();
        });
    // Counted at once, not on arrival; the last count ends the level here.
    if (_statusController) _statusController->AddReached(this);
    _isGoingToFinish = true;
    Feedback("finished", "finished", transform().position());
}

void Character::Reflect(Platform::Fields& f) {
    // Binds the set-up values by name. The running state, such as the direction and the free fall
    // flags, is left out, as Init and the reactions set it.
    f("rb", rb)("col", col)("characterAnimator", characterAnimator)("render", render)(
        "freeFallDeadzoneTime", freeFallDeadzoneTime)("rootBone", rootBone)(
        "randomizedValueFloat", randomizedValueFloat)("randomizedDeathForce", randomizedDeathForce)(
        "ragdollRbs", ragdollRbs)("ragdollCols", ragdollCols);
}

}  // namespace Hypercasual::Template::GameplaySystem
