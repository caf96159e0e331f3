#pragma once

#include "core/SingletonMono.h"

namespace Hypercasual::Template::Services {

/// The interstitial adverts of the level flow. This stand-in applies no advert rule and shows nothing: it
/// records every request in `ServiceCalls`.
class AdsProxy final : public Utilities::SingletonMono<AdsProxy> {
public:
    PLATFORM_TYPE(AdsProxy)

    /// Asked when a level pre-starts or starts without a pre-start. Recorded as "AdsProxy.ShowAds(<level>)".
    void ShowAds(int progressionLevel);
    /// Asked when a level fails. Recorded as "AdsProxy.ShowFailAds(<level>)".
    void ShowFailAds(int progressionLevel);
};

}  // namespace Hypercasual::Template::Services
