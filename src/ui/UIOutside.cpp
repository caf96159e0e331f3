/*
 * Gives the screens translated texts, sounds and the device language through service singletons,
 * looked up anew on each call, so a service created later is picked up.
 */
#include "ui/UIOutside.h"

#include "core/localization/LocalizationController.h"
#include "core/sfx/SfxController.h"

namespace Hypercasual::Template::UI {

std::string UIText(const std::string& id) {
    const auto* localization = Localization::LocalizationController::Instance();
    // Without the service the id itself becomes the text.
    return localization ? localization->GetTranslation(id) : id;
}

void UISound(const std::string& id) {
    if (auto* sfx = Sfx::SfxController::Instance()) sfx->Play(id);
}

Localization::SystemLanguage UIDeviceLanguage() {
    if (const auto* localization = Localization::LocalizationController::Instance())
        return localization->DeviceLanguage();
    return Localization::DeviceSystemLanguage();
}

}  // namespace Hypercasual::Template::UI
