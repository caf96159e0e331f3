/*
 * Builds each kind of tween by adding an entry to the current engine's TweenSystem, filling in its
 * goal and returning a handle to it. Only the goal is stored for transform tweens; the system
 * takes their start value later and does the advancing. Creating a tween needs a running engine,
 * while killing tweens does not.
 */
#include "platform/tween/Tween.h"

#include "platform/loop/Engine.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenSystem.h"

namespace Platform {

namespace {
TweenSystem& Tweens() {
    return Engine::Current().System<TweenSystem>();
}
}  // namespace

// The null target means no transform's lifetime ends this tween, so whatever onValue captures must
// outlive it or the tween must be killed first.
TweenHandle Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    TweenSystem& system = Tweens();
    auto& entry = system.Add(TweenSystem::Kind::Value, nullptr, duration);
    entry.fromValue = from;
    entry.toValue = to;
    entry.onValue = std::move(onValue);
    return system.HandleOf(entry);
}

TweenHandle Tween::Move(Transform& transform, const glm::vec3& target, float duration) {
    TweenSystem& system = Tweens();
    auto& entry = system.Add(TweenSystem::Kind::Position, &transform, duration);
    entry.toVector = target;
    return system.HandleOf(entry);
}

TweenHandle Tween::MoveLocal(Transform& transform, const glm::vec3& target, float duration) {
    TweenSystem& system = Tweens();
    auto& entry = system.Add(TweenSystem::Kind::LocalPosition, &transform, duration);
    entry.toVector = target;
    return system.HandleOf(entry);
}

// The angles become a quaternion here, so whole turns are lost: 360 degrees is the same goal as 0.
TweenHandle Tween::Rotate(Transform& transform, const glm::vec3& eulerDegrees, float duration) {
    TweenSystem& system = Tweens();
    auto& entry = system.Add(TweenSystem::Kind::Rotation, &transform, duration);
    entry.toRotation = QuaternionFromEuler(eulerDegrees);
    return system.HandleOf(entry);
}

TweenHandle Tween::RotateLocal(Transform& transform, const glm::vec3& eulerDegrees, float duration) {
    TweenSystem& system = Tweens();
    auto& entry = system.Add(TweenSystem::Kind::LocalRotation, &transform, duration);
    entry.toRotation = QuaternionFromEuler(eulerDegrees);
    return system.HandleOf(entry);
}

TweenHandle Tween::Scale(Transform& transform, const glm::vec3& target, float duration) {
    TweenSystem& system = Tweens();
    auto& entry = system.Add(TweenSystem::Kind::Scale, &transform, duration);
    entry.toVector = target;
    return system.HandleOf(entry);
}

TweenHandle Tween::Jump(Transform& transform, const glm::vec3& target, float power, int hops,
                        float duration) {
    TweenSystem& system = Tweens();
    auto& entry = system.Add(TweenSystem::Kind::Jump, &transform, duration);
    entry.toVector = target;
    entry.jumpPower = power;
    // Zero or negative counts become one hop, so the hop count is at least 1.
    entry.hops = hops > 0 ? hops : 1;
    return system.HandleOf(entry);
}

// Looks the system up without creating it; with no engine or no tween system there is nothing to
// kill and the count is 0.
int Tween::KillAll(const Object* target, bool complete) {
    auto* system = Engine::HasCurrent() ? Engine::Current().FindSystem<TweenSystem>() : nullptr;
    return system ? system->KillAll(target, complete) : 0;
}

}  // namespace Platform
