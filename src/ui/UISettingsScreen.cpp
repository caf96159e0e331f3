/*
 * Opens the settings card and turns its presses into changes of settings that live elsewhere. The
 * screen keeps no copy of them: a handler changes the sound, music, language or consent where it
 * is held, and Refresh reads them all back into the labels. Awake leaves the panel off, and Open
 * and Close switch it from then on.
 */
#include "ui/UISettingsScreen.h"

#include <algorithm>

#include "core/CommonSettings.h"
#include "core/Consent.h"
#include "core/localization/LocalizationController.h"
#include "core/sfx/MusicController.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Transform.h"
#include "platform/services/Application.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "ui/UIConsent.h"
#include "ui/UIOutside.h"
#include "ui/UIPausePanel.h"
#include "ui/UISettings.h"

namespace Hypercasual::Template::UI {

using Localization::LocalizationController;
using Sfx::MusicController;

namespace {

constexpr float kPopFrom = 0.9f;
constexpr float kPopSeconds = 0.25f;

// Refresh runs every frame while the panel is open, so a label is written only when its words
// changed. A missing label is skipped.
void SetLabel(Platform::Text* text, const std::string& label) {
    if (text && text->text() != label) text->SetText(label);
}

}  // namespace

void UISettingsScreen::Reflect(Platform::Fields& f) {
    f("panel", panel)("card", card)("soundText", soundText)("musicText", musicText)(
        "languageText", languageText)("consentText", consentText)("consentButton", consentButton);
}

void UISettingsScreen::Awake() {
    if (auto* p = panel.Get()) p->SetActive(false);
}

void UISettingsScreen::Update() {
    // Labels follow changes made elsewhere too (the pause panel's sound switch, a consent panel).
    if (IsOpen()) Refresh();
}

// Looks at the panel's own switch, so it stays true while a parent is inactive.
bool UISettingsScreen::IsOpen() const {
    const Platform::GameObject* p = panel.Get();
    return p && p->activeSelf();
}

void UISettingsScreen::Open() {
    UISound("uiClick");
    const auto& services = CommonSettings::Required();
    // With no partner at all (the playable advert) there is no answer to change.
    if (auto* button = consentButton.Get())
        button->SetActive(services.UseAds() || services.UseGameAnalytics() || services.UseFacebook());
    if (auto* p = panel.Get()) p->SetActive(true);
    if (auto* c = card.Get()) {
        // Real time: the settings also open over a paused game.
        Platform::Tween::KillAll(c);  // a pop still going from a quick close and open
        // Each opening starts again from 0.9, wherever a stopped pop had left the scale; OutBack
        // then carries it a little past 1 before it settles.
        c->transform().SetLocalScale(glm::vec3(kPopFrom));
        Platform::Tween::Scale(c->transform(), glm::vec3(1.0f), kPopSeconds)
            .SetEase(Platform::Ease::OutBack)
            .SetUpdate(true)
            .SetLink(c);
    }
    // Fills the labels at once, without waiting for the next Update.
    Refresh();
}

void UISettingsScreen::Close() {
    UISound("uiClick");
    if (auto* p = panel.Get()) p->SetActive(false);
}

void UISettingsScreen::ToggleSound() {
    // The switch comes before the click, unlike in NextLanguage, so the click is asked for under
    // the new setting.
    UIPausePanel::SetSoundOn(!UIPausePanel::IsSoundOn());
    UISound("uiClick");
    Refresh();
}

void UISettingsScreen::ToggleMusic() {
    MusicController::SetMusicOn(!MusicController::IsMusicOn());
    UISound("uiClick");
    Refresh();
}

void UISettingsScreen::NextLanguage() {
    UISound("uiClick");
    auto* localization = LocalizationController::Instance();
    if (!localization) return;
    const auto languages = LocalizationController::ChoosableLanguages();
    const auto chosen = localization->ChosenLanguage();
    // Left empty, this stands for the device's language. With a list of A, B and C, presses go
    // from the device's to A, B, C and back to the device's; a chosen language that is not in the
    // list also leads back to it.
    std::optional<Localization::SystemLanguage> next;
    if (!chosen) {
        if (!languages.empty()) next = languages.front();
    } else {
        auto it = std::find(languages.begin(), languages.end(), *chosen);
        // The end is tested before the step, since moving an iterator past the end is undefined.
        if (it != languages.end() && ++it != languages.end()) next = *it;
    }
    localization->ChooseLanguage(next);
    Refresh();
}

void UISettingsScreen::ToggleConsent() {
    UISound("uiClick");
    if (Consent::IsAccepted()) {
        DeclineConsent();
    } else {
        AcceptConsent();
    }
    Refresh();
}

void UISettingsScreen::PrivacyPolicy() {
    UISound("uiClick");
    Platform::Application::OpenURL(UISettings::Required().PrivacyPolicyUrl());
}

std::string UISettingsScreen::LanguageSetting() {
    const auto* localization = LocalizationController::Instance();
    // No controller and no choice both come out as "device".
    const auto chosen = localization ? localization->ChosenLanguage() : std::nullopt;
    return chosen ? std::string(AuthoredEnumValues(Localization::SystemLanguage{}).NameOf(*chosen))
                  : "device";
}

void UISettingsScreen::Refresh() {
    SetLabel(soundText.Get(), UIText(UIPausePanel::IsSoundOn() ? "soundOn" : "soundOff"));
    SetLabel(musicText.Get(), UIText(MusicController::IsMusicOn() ? "musicOn" : "musicOff"));
    // Stays as the label when there is no controller or the player has chosen no language.
    std::string language = UIText("languageDevice");
    if (const auto* localization = LocalizationController::Instance()) {
        // A language is named in its own words, so a player who picked one they cannot read finds theirs.
        if (const auto chosen = localization->ChosenLanguage())
            language = localization->GetTranslation("languageName", *chosen);
    }
    SetLabel(languageText.Get(), UIText("settingsLanguage") + " " + language);
    SetLabel(consentText.Get(), UIText(Consent::IsAccepted() ? "dataSharingOn" : "dataSharingOff"));
}

}  // namespace Hypercasual::Template::UI
