#pragma once

#include <string_view>

#include "platform/data/EnumValues.h"

namespace Platform {

/// Easing curves for tweens. Each maps tween progress in [0, 1] to eased progress, exactly 0 at 0 and exactly
/// 1 at 1; Back and Elastic overshoot in between.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
    InExpo,
    OutExpo,
    InOutExpo,
    // Added after the first set, so the values above keep their numbers.
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InCirc,
    OutCirc,
    InOutCirc,
};

// Authored by name ("OutBack") wherever a field holds a curve.
PLATFORM_ENUM_VALUES(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic,
                     InOutCubic, InBack, OutBack, InOutBack, InBounce, OutBounce, InOutBounce, InElastic,
                     OutElastic, InOutElastic, InExpo, OutExpo, InOutExpo, InQuart, OutQuart, InOutQuart,
                     InQuint, OutQuint, InOutQuint, InCirc, OutCirc, InOutCirc)

/// Evaluates the easing curves.
class Easing {
public:
    /// Eased progress for `t`; `t` is clamped to [0, 1] first.
    static float Evaluate(Ease ease, float t);
    /// The curve's name as written in code ("InOutSine"), for logs and test output.
    static std::string_view Name(Ease ease);
    /// Number of curves, for iterating over all of them.
    static constexpr int kCount = static_cast<int>(Ease::InOutCirc) + 1;
};

}  // namespace Platform
