#include "platform/animation/AnimatorSystem.h"

#include "platform/animation/Animator.h"

namespace Platform {

void AnimatorSystem::Add(Animator& animator) {
    _animators.emplace_back(&animator);
}

void AnimatorSystem::FrameUpdate(float deltaTime, float unscaledDeltaTime) {
    // By index over the count at the start: event handlers may create animators (they append).
    const std::size_t count = _animators.size();
    bool dropped = false;
    for (std::size_t i = 0; i < count; ++i) {
        Animator* animator = _animators[i].Get();
        if (!animator) {
            dropped = true;
            continue;
        }
        animator->Advance(animator->unscaledTime ? unscaledDeltaTime : deltaTime);
    }
    if (dropped) std::erase_if(_animators, [](const Ref<Animator>& a) { return !a; });
}

}  // namespace Platform
