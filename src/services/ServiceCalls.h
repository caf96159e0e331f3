#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace Hypercasual::Template::Services {

/// What the game asked of its outside services, in the order asked: one line per call to the ads and
/// analytics proxies, such as "AdsProxy.ShowAds(4)" or "GameAnaylticsProxy.LevelCompleted(4, 1, 3)".
/// The proxies are local stand-ins that show no advert and send no event, so this list is what they did.
/// Only the latest `kKept` calls of the process are kept. Main thread only.
class ServiceCalls {
public:
    static constexpr std::size_t kKept = 256;

    static void Record(std::string call);
    /// Oldest first.
    static const std::deque<std::string>& All();
    static void Clear();
};

}  // namespace Hypercasual::Template::Services
