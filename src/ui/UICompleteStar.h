#pragma once

#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"

namespace Hypercasual::Template::GameplaySystem {

/// One star mark of the complete screen: an empty slot until the star is reached, then the star pops up
/// over it with an out-bounce scale.
class UICompleteStar final : public Platform::Component {
public:
    PLATFORM_TYPE(UICompleteStar)

    static constexpr float kPopDuration = 0.33f;

    /// Back to not reached: the slot tinted `defaultColor`, the pop-up hidden at scale zero.
    void Init();
    /// Lights the star once; later calls do nothing.
    void AnimateReach();

    bool IsReached() const { return _animatedReach; }

    void Reflect(Platform::Fields& fields) override;

private:
    Platform::Ref<Platform::Transform> render;
    Platform::Ref<Platform::Image> icon;
    Platform::Color defaultColor;
    Platform::Color reachedColor;
    bool _animatedReach = false;
};

}  // namespace Hypercasual::Template::GameplaySystem
