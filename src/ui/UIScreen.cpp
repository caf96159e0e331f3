/*
 * Drives a screen's visibility with the animator's bool and the `_isHiding` flag, which `Show` and
 * `Hide` both set. Deactivation is left to `OnHidden`, which acts just while that flag still
 * stands.
 */
#include "ui/UIScreen.h"

#include "platform/data/Reflect.h"
#include "platform/scene/GameObject.h"
#include "ui/UISettings.h"

namespace Hypercasual::Template::UI {

void UIScreen::Reflect(Platform::Fields& f) {
    f("animator", animator);
}

void UIScreen::Show() {
    _isHiding = false;
    gameObject().SetActive(true);
    // The speeds go in before the bool, so the intro starts at the configured rate.
    AdjustSpeed();
    if (auto* a = animator.Get()) a->SetBool(IsShown, true);
}

void UIScreen::Hide() {
    if (auto* a = animator.Get()) a->SetBool(IsShown, false);
    _isHiding = true;
    // Nothing would ever call OnHidden for a screen without an outro.
    if (!animator) OnHidden();
}

void UIScreen::OnHidden() {
    if (_isHiding) gameObject().SetActive(false);
}

void UIScreen::AdjustSpeed() {
    auto* a = animator.Get();
    if (!a) return;
    const UISettings& settings = UISettings::Required();
    a->SetFloat(IntroMultiplier, settings.AnimIntroModifier());
    a->SetFloat(OutroMultiplier, settings.AnimOutroModifier());
}

}  // namespace Hypercasual::Template::UI
