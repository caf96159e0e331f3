#include "ui/UIOutside.h"

#include <cctype>

#include "platform/services/Application.h"
#include "services/ServiceCalls.h"

// Until the localization, sound and service branches are merged, these bodies stand in for them:
// texts are their ids, sounds are silent, the language comes from the device's locale code, and the
// service starts are recorded as the proxies record their calls. At the merge they become:
//   UIText:    Localization::LocalizationController::Instance()->GetTranslation(id)
//   UISound:   Sfx::SfxController::Instance()->Play(id)
//   UIDeviceLanguage: static_cast<int>(Localization::LocalizationController::Instance()->GetLanguage())
//   UIStartConsentedServices: GameAnaylticsProxy::Instance()->Init(); ...->GDPRAccept();
//                             FbProxy::Instance()->Init(); AdsProxy::Instance()->Init()

namespace Hypercasual::Template::UI {

std::string UIText(const std::string& id) {
    return id;
}

void UISound(const std::string& id) {
    (void)id;
}

int UIDeviceLanguage() {
    const std::string& code = Platform::Application::DeviceLanguage();
    const bool russian = code.size() >= 2 && std::tolower(static_cast<unsigned char>(code[0])) == 'r' &&
                         std::tolower(static_cast<unsigned char>(code[1])) == 'u' &&
                         (code.size() == 2 || code[2] == '-' || code[2] == '_');
    return russian ? kSystemLanguageRussian : kSystemLanguageEnglish;
}

void UIStartConsentedServices() {
    Services::ServiceCalls::Record("GameAnaylticsProxy.Init()");
    Services::ServiceCalls::Record("GameAnaylticsProxy.GDPRAccept()");
    Services::ServiceCalls::Record("FbProxy.Init()");
    Services::ServiceCalls::Record("AdsProxy.Init()");
}

}  // namespace Hypercasual::Template::UI
