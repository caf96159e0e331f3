#include "services/AdsProxy.h"

#include <fmt/format.h>

#include "services/ServiceCalls.h"

namespace Hypercasual::Template::Services {

void AdsProxy::ShowAds(int progressionLevel) {
    ServiceCalls::Record(fmt::format("AdsProxy.ShowAds({})", progressionLevel));
}

void AdsProxy::ShowFailAds(int progressionLevel) {
    ServiceCalls::Record(fmt::format("AdsProxy.ShowFailAds({})", progressionLevel));
}

}  // namespace Hypercasual::Template::Services
