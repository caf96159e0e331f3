/*
 * Switches one star from its empty look to its reached look. Init prepares the hidden, zero-scaled
 * visual, and AnimateReach recolours the icon and grows the visual to full size.
 */
#include "ui/UICompleteStar.h"

#include "platform/data/Reflect.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenHandle.h"

namespace Hypercasual::Template::GameplaySystem {

void UICompleteStar::Reflect(Platform::Fields& f) {
    f("render", render)("icon", icon)("defaultColor", defaultColor)("reachedColor", reachedColor);
}

void UICompleteStar::Init() {
    if (auto* image = icon.Get()) image->SetColor(defaultColor);
    if (auto* visual = render.Get()) {
        visual->gameObject().SetActive(false);
        visual->SetLocalScale(glm::vec3(0.0f));
    }
}

void UICompleteStar::AnimateReach() {
    if (_animatedReach) return;
    // Set before the references are checked, so the star counts as reached even with no visual to
    // animate.
    _animatedReach = true;
    if (auto* image = icon.Get()) image->SetColor(reachedColor);
    auto* visual = render.Get();
    if (!visual) return;
    // Scale goes to zero before the object is shown, so it does not flash at full size before the
    // tween.
    visual->SetLocalScale(glm::vec3(0.0f));
    visual->gameObject().SetActive(true);
    Platform::Tween::Scale(*visual, glm::vec3(1.0f), kPopDuration).SetEase(Platform::Ease::OutBounce);
}

}  // namespace Hypercasual::Template::GameplaySystem
