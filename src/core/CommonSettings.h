#pragma once

#include <string>

#include "core/SingletonScriptable.h"

namespace Hypercasual::Template {

/// Service switches and the rate-us rule.
class CommonSettings final : public Utilities::SingletonScriptable<CommonSettings> {
public:
    PLATFORM_TYPE(CommonSettings)

    bool UseGameAnalytics() const { return useGameAnalytics; }
    bool UseFacebook() const { return useFacebook; }
    const std::string& FbAppId() const { return fbAppId; }
    bool UseAds() const { return useAds; }
    bool AdsTestMode() const { return adsTestMode; }
    int AdsShowAfterLevel() const { return adsShowAfterLevel; }
    bool ShowOnFail() const { return showOnFail; }
    int AdsFailRemainer() const { return adsFailRemainer; }
    /// The production interstitial ad unit, used while `AdsTestMode` is off.
    const std::string& AdsUnitId() const { return adsUnitId; }

    /// Whether the rate-us prompt is due at this progression level index.
    bool ShouldShowRateUs(int progressionLevel) const;

    void Reflect(Platform::Fields& fields) override;

private:
    // No defaults worth having: every value is authored.
    bool useGameAnalytics = false;
    bool useFacebook = false;
    std::string fbAppId;
    bool useAds = false;
    bool adsTestMode = false;
    int adsShowAfterLevel = 0;
    bool showOnFail = false;
    int adsFailRemainer = 0;
    std::string adsUnitId;
    int rateUsStartLevel = 0;
    int rateUsEveryOtherLevel = 0;
};

}  // namespace Hypercasual::Template
