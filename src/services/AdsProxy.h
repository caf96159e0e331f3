#pragma once

#include "core/SingletonMono.h"

namespace Hypercasual::Template::Services {

/// The interstitial adverts of the level flow. The rules that decide when an advert shows arrive with
/// the ads capability; until then the level asks and nothing is shown.
class AdsProxy final : public Utilities::SingletonMono<AdsProxy> {
public:
    PLATFORM_TYPE(AdsProxy)

    /// Asked when a level pre-starts or starts without a pre-start.
    void ShowAds(int progressionLevel) {}
    /// Asked when a level fails.
    void ShowFailAds(int progressionLevel) {}
};

}  // namespace Hypercasual::Template::Services
