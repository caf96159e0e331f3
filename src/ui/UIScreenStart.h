#pragma once

#include <string>

#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIScreen.h"

namespace Hypercasual::Template::UI {

/// The screen shown while the level waits for the player: the level number, a tip and the start button,
/// replaced by the consent panel until the player has answered it (the answer is kept as `Consent`). On a
/// Russian device consent is taken as given without asking.
class UIScreenStart final : public UIScreen {
public:
    PLATFORM_TYPE(UIScreenStart)

    /// Fills the caption and the tip (its card hidden when there is none), then shows the consent panel or
    /// the start content.
    void Init(int levelIndexDisplay, const std::string& tipId);
    /// Opens the consent panel over the start content and marks the question as open.
    void OpenGDPR();
    /// Records consent, closes the panel and starts the services.
    void GDPR_Accept();
    /// Records the refusal and closes the panel; no service starts.
    void GDPR_Cancel();
    /// Opens the privacy policy; the panel stays.
    void GDPR_PrivacyPolicy();

    void ApplySettings() override;
    void RefreshTexts() override;

    /// The level number `Init` was given (0 before it ran).
    int LevelIndexDisplay() const { return _levelIndexDisplay; }
    /// The consent panel is up (the start content is hidden behind it).
    bool IsConsentOpen() const;
    /// The tip id `Init` was given.
    const std::string& TipId() const { return _tipId; }

    void Reflect(Platform::Fields& fields) override;

protected:
    void AdjustSpeed() override;

private:
    void ShowStartContent();
    void FillTexts();

    Platform::Ref<Platform::Text> levelText;
    Platform::Ref<Platform::Text> tipText;
    Platform::Ref<Platform::GameObject> tipCard;
    Platform::Ref<Platform::Image> startButtonImage;
    Platform::Ref<Platform::GameObject> GDPR;
    Platform::Ref<Platform::GameObject> startScreen;
    int _levelIndexDisplay = 0;
    std::string _tipId;
};

}  // namespace Hypercasual::Template::UI
