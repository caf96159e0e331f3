#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Text;
}

namespace Hypercasual::Template::UI {

/// The settings, over whatever opened them (the start screen or the pause panel) and closing back to it:
/// sound and music switches, the language (the device's or one the table has), the consent answer, which
/// takes effect as the consent panel's does, and the privacy policy.
class UISettingsScreen final : public Platform::Component {
public:
    PLATFORM_TYPE(UISettingsScreen)

    void Open();
    void Close();
    bool IsOpen() const;

    // Button handlers, bound in the authored UI.
    /// The pause panel's switch: one setting in two places.
    void ToggleSound();
    void ToggleMusic();
    /// The next language in the table's order, after the last one the device's, then the first again.
    void NextLanguage();
    /// Accepts when the answer is not a yes, declines a yes.
    void ToggleConsent();
    void PrivacyPolicy();

    /// The chosen language's name as the preferences keep it, "device" for the device's.
    static std::string LanguageSetting();

    void Reflect(Platform::Fields& fields) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Refresh();

    Platform::Ref<Platform::GameObject> panel;
    /// Pops in as the settings open.
    Platform::Ref<Platform::GameObject> card;
    Platform::Ref<Platform::Text> soundText;
    Platform::Ref<Platform::Text> musicText;
    Platform::Ref<Platform::Text> languageText;
    Platform::Ref<Platform::Text> consentText;
    /// The consent switch, hidden in a build that has no partners to share with.
    Platform::Ref<Platform::GameObject> consentButton;
};

}  // namespace Hypercasual::Template::UI
