#include "ui/UIOutside.h"

#include "core/localization/LocalizationController.h"
#include "core/sfx/SfxController.h"
#include "services/AdsProxy.h"
#include "services/FbProxy.h"
#include "services/GameAnaylticsProxy.h"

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
    if (auto* analytics = Services::GameAnaylticsProxy::Instance()) {
        analytics->Init();
        analytics->GDPRAccept();
    }
    if (auto* social = Services::FbProxy::Instance()) social->Init();
    if (auto* ads = Services::AdsProxy::Instance()) ads->Init();
}

}  // namespace Hypercasual::Template::UI
