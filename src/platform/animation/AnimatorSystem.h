#pragma once

#include <vector>

#include "platform/loop/EngineSystem.h"
#include "platform/scene/Ref.h"

namespace Platform {

class Animator;

/// Advances every active and enabled `Animator` once per frame, in the order they were first enabled, after
/// the tweens (`TweenSystem::kOrder`). Animators enabled during the update start on the next frame.
class AnimatorSystem final : public EngineSystem {
public:
    static constexpr int kOrder = 200;

    int Order() const override { return kOrder; }
    void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;

    /// Animators register themselves when first enabled; destroyed ones drop out on their own.
    void Add(Animator& animator);

private:
    std::vector<Ref<Animator>> _animators;
};

}  // namespace Platform
