#include "core/CommonSettings.h"

#include "platform/data/Reflect.h"

namespace Hypercasual::Template {

bool CommonSettings::ShouldShowRateUs(int progressionLevel) const {
    if (progressionLevel == rateUsStartLevel) return true;
    if (progressionLevel < rateUsStartLevel) return false;
    // A period of 0 is not a valid setting; the prompt then only shows at the start level instead of
    // dividing by zero.
    if (rateUsEveryOtherLevel == 0) return false;
    return progressionLevel % rateUsEveryOtherLevel == 0;
}

void CommonSettings::Reflect(Platform::Fields& f) {
    f("useGameAnalytics", useGameAnalytics)("useFacebook", useFacebook)("fbAppId", fbAppId)("useAds", useAds)(
        "adsTestMode", adsTestMode)("adsShowAfterLevel", adsShowAfterLevel)("showOnFail", showOnFail)(
        "adsFailRemainer", adsFailRemainer)("adsUnitId", adsUnitId)("rateUsStartLevel", rateUsStartLevel)(
        "rateUsEveryOtherLevel", rateUsEveryOtherLevel);
}

}  // namespace Hypercasual::Template
