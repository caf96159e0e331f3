#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace Hypercasual::Template::UI {

/// Fills the text on its object with the translation of `localizationId` in the device language, for
/// labels no screen fills itself (the consent panel's).
class UILocalizedText final : public Platform::Component {
public:
    PLATFORM_TYPE(UILocalizedText)

    const std::string& LocalizationId() const { return localizationId; }

    void Reflect(Platform::Fields& fields) override;

protected:
    void Awake() override;

private:
    std::string localizationId;
};

}  // namespace Hypercasual::Template::UI
