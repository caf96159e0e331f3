/*
 * Fills the start screen and decides whether the player meets the consent panel or the start
 * content. Init keeps the level number and the tip id, fills the texts, then takes the first case
 * that fits: no service in use, an answer already kept, a Russian device, or else the open
 * question. GDPR_Accept and GDPR_Cancel both swap the panel for the start content. RefreshTexts
 * fills the labels again from the kept number and id.
 */
#include "ui/UIScreenStart.h"

#include "core/CommonSettings.h"
#include "core/Consent.h"
#include "platform/data/Reflect.h"
#include "platform/services/Application.h"
#include "ui/UICaptions.h"
#include "ui/UIConsent.h"
#include "ui/UIOutside.h"
#include "ui/UISettings.h"

namespace Hypercasual::Template::UI {

namespace {

// Makes the intro practically instant.
constexpr float kSkippedIntroMultiplier = 100000.0f;

}  // namespace

void UIScreenStart::Reflect(Platform::Fields& f) {
    UIScreen::Reflect(f);
    f("levelText", levelText)("tipText", tipText)("tipCard", tipCard)("startButtonImage", startButtonImage)(
        "GDPR", GDPR)("startScreen", startScreen);
}

void UIScreenStart::ApplySettings() {
    const UISettings& settings = UISettings::Required();
    for (auto* label : {levelText.Get(), tipText.Get()}) {
        if (label) label->SetColor(settings.TextColor());
    }
    if (auto* image = startButtonImage.Get()) {
        image->SetSprite(settings.GetCurrentSpritesPack().StartButton());
        // Comes after SetSprite, as it is handed only the image and so needs the new sprite in
        // place.
        SizeToSprite(*image);
    }
}

void UIScreenStart::AdjustSpeed() {
    // The base class goes first, so the skip value below is the last one written to
    // IntroMultiplier.
    UIScreen::AdjustSpeed();
    if (UISettings::Required().AnimSkipStartIntro()) {
        if (auto* a = animator.Get()) a->SetFloat(IntroMultiplier, kSkippedIntroMultiplier);
    }
}

void UIScreenStart::Init(int levelIndexDisplay, const std::string& tipId) {
    _levelIndexDisplay = levelIndexDisplay;
    _tipId = tipId;
    FillTexts();
    if (UISettings::Required().AnimSkipStartIntro()) {
        if (auto* a = animator.Get()) a->SetFloat(IntroMultiplier, kSkippedIntroMultiplier);
    }

    const auto& services = CommonSettings::Required();
    // One service in use is enough to go on to the consent question.
    if (!services.UseAds() && !services.UseGameAnalytics() && !services.UseFacebook()) {
        // No partner gets anything (the playable advert): there is nothing to ask.
        if (auto* panel = GDPR.Get()) panel->SetActive(false);
        ShowStartContent();
        return;
    }
    const Localization::SystemLanguage language = UIDeviceLanguage();
    // Tested before the language, so a refusal kept on a Russian device is not turned into a yes
    // by the next Init.
    if (Consent::Value() != Consent::kNotAnswered) {
        // Already answered; the services started (or not) on their own at launch.
        if (auto* panel = GDPR.Get()) panel->SetActive(false);
        ShowStartContent();
        return;
    }
    if (language == Localization::SystemLanguage::Russian) {
        GDPR_Accept();
    } else {
        OpenGDPR();
    }
}

void UIScreenStart::RefreshTexts() {
    // Before Init there is nothing to say yet.
    if (_levelIndexDisplay != 0) FillTexts();
}

void UIScreenStart::FillTexts() {
    if (auto* label = levelText.Get()) label->SetText(LevelCaption(_levelIndexDisplay));
    const std::string tip = OptionalText(_tipId);
    if (auto* label = tipText.Get()) label->SetText(tip);
    // Past the last advice there is no tip: no empty card either.
    if (auto* card = tipCard.Get()) card->SetActive(!tip.empty());
}

// A panel switched on under an inactive parent does not count as open.
bool UIScreenStart::IsConsentOpen() const {
    const Platform::GameObject* panel = GDPR.Get();
    return panel && panel->activeInHierarchy();
}

void UIScreenStart::ShowStartContent() {
    if (auto* content = startScreen.Get()) content->SetActive(true);
}

void UIScreenStart::OpenGDPR() {
    // Wipes an earlier answer too, so as long as the player gives no new one, Init finds the
    // question open and asks again.
    Consent::Set(Consent::kNotAnswered);
    if (auto* panel = GDPR.Get()) panel->SetActive(true);
    if (auto* content = startScreen.Get()) content->SetActive(false);
}

void UIScreenStart::GDPR_Accept() {
    if (auto* panel = GDPR.Get()) panel->SetActive(false);
    ShowStartContent();
    AcceptConsent();
}

void UIScreenStart::GDPR_Cancel() {
    DeclineConsent();
    if (auto* panel = GDPR.Get()) panel->SetActive(false);
    ShowStartContent();
}

void UIScreenStart::GDPR_PrivacyPolicy() {
    Platform::Application::OpenURL(UISettings::Required().PrivacyPolicyUrl());
}

}  // namespace Hypercasual::Template::UI
