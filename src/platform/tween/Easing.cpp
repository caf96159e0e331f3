/*
 * Turns tween progress into eased progress with one closed formula per curve. Evaluate handles the
 * ends and out-of-range input, then passes the open interval between 0 and 1 to Curve, which
 * relies on that range. In forms start slowly, Out forms are their mirror image, and InOut forms
 * join a half-size copy of each at 0.5. A new curve needs a case in both switches, or it eases
 * linearly and is named "?".
 */
#include "platform/tween/Easing.h"

#include <cmath>
#include <numbers>

namespace Platform {

namespace {

constexpr double kPi = std::numbers::pi;
// Sets how far Back overshoots: InBack dips to about -0.1 near t = 0.42, and OutBack peaks at
// about 1.1 near t = 0.58.
constexpr double kBack = 1.70158;
// InOutBack halves its output, so the larger factor keeps the dip and peak near -0.1 and 1.1.
constexpr double kBackInOut = kBack * 1.525;
// Radians per unit of 10t: one swing takes 3 units, or 0.3 of the tween.
constexpr double kElastic = 2.0 * kPi / 3.0;
// InOutElastic multiplies t by 20, so a swing of 4.5 units takes 0.225 of the tween.
constexpr double kElasticInOut = 2.0 * kPi / 4.5;

// Four parabolas that meet at 1, the moments of impact. Since n equals d squared, the first
// reaches 1 at t = 1/d, about 0.364. Each later arc is centred on its lowest point and lifted to
// touch 1 at both edges: the second spans 1/d to 2/d, so its edges give n * (0.5/d)^2 + 0.75 =
// 0.25 + 0.75 = 1.
double OutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    // The last arc ends at t = 1, where the offset is 0.125/d and the sum 0.015625 + 0.984375 = 1.
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// Double precision inside so midpoints such as InOutSine(0.5) come out exact in float.
double Curve(Ease ease, double t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0 - std::cos(t * kPi / 2.0);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0) / 2.0;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0 - (1.0 - t) * (1.0 - t);
        case Ease::InOutQuad:
            // The power curves share this pattern, with a first-half factor of 2^(power - 1) so
            // both halves meet at 0.5. Here t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 2.0) / 2.0;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0 - std::pow(1.0 - t, 3.0);
        case Ease::InOutCubic:
            return t < 0.5 ? 4.0 * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 3.0) / 2.0;
        case Ease::InBack:
            return (kBack + 1.0) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1.0 + (kBack + 1.0) * std::pow(t - 1.0, 3.0) + kBack * std::pow(t - 1.0, 2.0);
        case Ease::InOutBack:
            return t < 0.5
                       ? (std::pow(2.0 * t, 2.0) * ((kBackInOut + 1.0) * 2.0 * t - kBackInOut)) / 2.0
                       : (std::pow(2.0 * t - 2.0, 2.0) * ((kBackInOut + 1.0) * (t * 2.0 - 2.0) + kBackInOut) +
                          2.0) /
                             2.0;
        case Ease::InBounce:
            return 1.0 - OutBounce(1.0 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height: t = 0.25 uses
            // OutBounce(0.5) = 0.765625 and gives about 0.117.
            return t < 0.5 ? (1.0 - OutBounce(1.0 - 2.0 * t)) / 2.0 : (1.0 + OutBounce(2.0 * t - 1.0)) / 2.0;
        case Ease::InElastic:
            // The 10.75 shift puts the sine at its trough when t = 1, so the negated product ends
            // at 1. Near t = 0 it is about -0.0005 rather than 0.
            return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((t * 10.0 - 10.75) * kElastic);
        case Ease::OutElastic:
            return std::pow(2.0, -10.0 * t) * std::sin((t * 10.0 - 0.75) * kElastic) + 1.0;
        case Ease::InOutElastic:
            return t < 0.5
                       ? -(std::pow(2.0, 20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * kElasticInOut)) /
                             2.0
                       : (std::pow(2.0, -20.0 * t + 10.0) * std::sin((20.0 * t - 11.125) * kElasticInOut)) /
                                 2.0 +
                             1.0;
        case Ease::InExpo:
            // Starts near 2^-10, about 0.001, so the eased value makes a tiny step up from the
            // pinned 0.
            return std::pow(2.0, 10.0 * t - 10.0);
        case Ease::OutExpo:
            return 1.0 - std::pow(2.0, -10.0 * t);
        case Ease::InOutExpo:
            return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0
                           : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1.0 - std::pow(1.0 - t, 4.0);
        case Ease::InOutQuart:
            return t < 0.5 ? 8.0 * t * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 4.0) / 2.0;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            return 1.0 - std::pow(1.0 - t, 5.0);
        case Ease::InOutQuint:
            return t < 0.5 ? 16.0 * t * t * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 5.0) / 2.0;
        case Ease::InCirc:
            // The root needs t within [-1, 1]; beyond that it would be NaN.
            return 1.0 - std::sqrt(1.0 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
        case Ease::InOutCirc:
            return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                           : (std::sqrt(1.0 - std::pow(-2.0 * t + 2.0, 2.0)) + 1.0) / 2.0;
    }
    // Reached only by a value that is no enumerator, which then eases linearly.
    return t;
}

}  // namespace

// The negated test also catches NaN, which would pass a plain t <= 0 check and reach the formulas.
float Easing::Evaluate(Ease ease, float t) {
    // The ends are pinned: several curves (Expo, Elastic, Sine) only approach them in floating point.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // The result is not clamped, so Back and Elastic can leave [0, 1].
    return static_cast<float>(Curve(ease, static_cast<double>(t)));
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view Easing::Name(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
    }
    return "?";
}

}  // namespace Platform
