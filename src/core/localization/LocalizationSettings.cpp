#include "core/localization/LocalizationSettings.h"

#include "platform/data/Reflect.h"

namespace Hypercasual::Template::Localization {

void LocalizationSettings::Reflect(Platform::Fields& f) {
    f("enableDebug", enableDebug)("debugLanguage", debugLanguage)("languages", languages)("localizationList",
                                                                                          localizationList);
}

}  // namespace Hypercasual::Template::Localization
