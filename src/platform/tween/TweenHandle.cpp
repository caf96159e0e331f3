/*
 * Turns each handle call into a lookup by id in the current engine's TweenSystem, followed by a
 * change to the entry found there. The handle holds nothing but the id, so with no engine, no
 * system or an ended tween the call falls through without effect. The setters share one path
 * through Change, while Kill passes the entry to the system's Finish.
 */
#include "platform/tween/TweenHandle.h"

#include <algorithm>

#include "platform/loop/Engine.h"
#include "platform/tween/TweenSystem.h"

namespace Platform {

namespace {
TweenSystem* Tweens() {
    return Engine::HasCurrent() ? Engine::Current().FindSystem<TweenSystem>() : nullptr;
}
}  // namespace

template <class Fn>
TweenHandle TweenHandle::Change(Fn&& change) const {
    if (TweenSystem* system = Tweens()) {
        if (auto* entry = system->Find(_id)) change(*entry);
    }
    return *this;
}

bool TweenHandle::IsActive() const {
    TweenSystem* system = Tweens();
    auto* entry = system ? system->Find(_id) : nullptr;
    return entry && TweenSystem::TargetAlive(*entry);
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    return Change([&](auto& e) { e.ease = ease; });
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    return Change([&](auto& e) {
        if (!e.started) e.delayLeft = std::max(0.0f, seconds);
    });
}

TweenHandle TweenHandle::SetSpeedBased(bool speedBased) const {
    return Change([&](auto& e) {
        // By the time a tween has started, Begin has already turned a speed into seconds, so a
        // late change is ignored.
        if (!e.started) e.speedBased = speedBased;
    });
}

TweenHandle TweenHandle::SetUpdate(bool unscaledTime) const {
    return Change([&](auto& e) { e.unscaled = unscaledTime; });
}

TweenHandle TweenHandle::SetLink(Object* target) const {
    return Change([&](auto& e) {
        e.link = target;
        // The flag tells a link that was never set from one whose object is gone; passing null
        // removes the link.
        e.hasLink = target != nullptr;
    });
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> callback) const {
    return Change([&](auto& e) { e.onUpdate = std::move(callback); });
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    return Change([&](auto& e) { e.onComplete = std::move(callback); });
}

void TweenHandle::Kill(bool complete) const {
    if (TweenSystem* system = Tweens()) {
        if (auto* entry = system->Find(_id)) system->Finish(*entry, complete);
    }
}

}  // namespace Platform
