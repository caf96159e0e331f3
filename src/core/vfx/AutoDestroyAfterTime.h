#pragma once

#include "platform/scene/Component.h"

namespace Hypercasual::Template::Vfx {

/// Removes its object once its time, counted in scaled game time, has run out.
class AutoDestroyAfterTime final : public Platform::Component {
public:
    PLATFORM_TYPE(AutoDestroyAfterTime)

    void Init(float time) { _timer = time; }
    /// Seconds left.
    float TimeLeft() const { return _timer; }

protected:
    void Update() override;

private:
    float _timer = 0.0f;
};

}  // namespace Hypercasual::Template::Vfx
