#pragma once

#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Hypercasual::Template::UI {

/// Base of the four level screens: shown and hidden through the screen's animator. Its controller plays
/// the intro while the bool "IsShown" is true and the outro once it turns false, at speeds scaled by the
/// floats "IntroMultiplier" and "OutroMultiplier", and calls `OnHidden` by an event at the outro's end.
/// The screen's object stays active while the outro plays, so a `Show` before it ends keeps it up.
class UIScreen : public Platform::Component {
public:
    static constexpr int IsShown = Platform::Animator::StringToHash("IsShown");
    static constexpr int IntroMultiplier = Platform::Animator::StringToHash("IntroMultiplier");
    static constexpr int OutroMultiplier = Platform::Animator::StringToHash("OutroMultiplier");

    /// Dresses the screen from the UI settings (colours, button sprites); the base does nothing.
    virtual void ApplySettings() {}
    /// Sets the screen's texts again in the player's language (after a choice in the settings); the base
    /// does nothing.
    virtual void RefreshTexts() {}
    /// Starts the outro. A screen without an animator has no outro and goes at once.
    virtual void Hide();
    /// Activates the screen and starts its intro.
    void Show();
    /// The end of the outro: deactivates the screen unless it was shown again meanwhile.
    void OnHidden();

    /// From a hide request until the next show.
    bool IsHiding() const { return _isHiding; }
    Platform::Animator* animatorComponent() const { return animator.Get(); }

    void Reflect(Platform::Fields& fields) override;

protected:
    /// Sets the intro and outro speeds from the UI settings; read again on every show.
    virtual void AdjustSpeed();

    Platform::Ref<Platform::Animator> animator;

private:
    bool _isHiding = false;
};

}  // namespace Hypercasual::Template::UI
