#include "ui/UIOutside.h"

#include "core/localization/LocalizationController.h"
#include "core/sfx/SfxController.h"
#include "services/ServiceCalls.h"

namespace Hypercasual::Template::UI {

std::string UIText(const std::string& id) {
    const auto* localization = Localization::LocalizationController::Instance();
    return localization ? localization->GetTranslation(id) : id;
}

void UISound(const std::string& id) {
    if (auto* sfx = Sfx::SfxController::Instance()) sfx->Play(id);
}

int UIDeviceLanguage() {
    if (const auto* localization = Localization::LocalizationController::Instance())
        return static_cast<int>(localization->GetLanguage());
    return static_cast<int>(Localization::DeviceSystemLanguage());
}

void UIStartConsentedServices() {
    Services::ServiceCalls::Record("GameAnaylticsProxy.Init()");
    Services::ServiceCalls::Record("GameAnaylticsProxy.GDPRAccept()");
    Services::ServiceCalls::Record("FbProxy.Init()");
    Services::ServiceCalls::Record("AdsProxy.Init()");
}

}  // namespace Hypercasual::Template::UI
