#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Event.h"

namespace Hypercasual::Template::UI {

/// Fills the text on its object with the translation of `localizationId` in the player's language, for
/// labels no screen fills itself (the consent panel's), and again whenever the player picks a language.
class UILocalizedText final : public Platform::Component {
public:
    PLATFORM_TYPE(UILocalizedText)

    const std::string& LocalizationId() const { return localizationId; }

    void Reflect(Platform::Fields& fields) override;

protected:
    void Awake() override;

private:
    void Fill();

    std::string localizationId;
    Platform::Subscription _languageChanged;
};

}  // namespace Hypercasual::Template::UI
