#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace Hypercasual::Template::Services {

/// What the game asked of its outside services, in the order asked: one line per call to the ads,
/// analytics and social proxies, such as "AdsProxy.ShowAds(4)" or "GameAnaylticsProxy.LevelCompleted(4, 1,
/// 3)", whether or not the proxy's rules then sent anything (what reached the SDKs is in their own records).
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
