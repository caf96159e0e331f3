#pragma once

#include <string_view>

namespace Platform {

/// Hears what the game asks of its outside-service proxies, one line per call ("AdsProxy.ShowAds(4)",
/// "GameAnaylticsProxy.LevelCompleted(4, 1, 3)"), whether or not the proxy's rules then send anything on
/// (what reached an SDK is in the SDK's own record). An engine holds at most one, given in
/// `EngineOptions::serviceCalls` by tests and tools; the game keeps no list of its own. Main thread only.
class ServiceCallSink {
public:
    virtual ~ServiceCallSink() = default;
    virtual void Called(std::string_view call) = 0;
};

/// Tells the current engine's sink, if there is one, of a call.
void ReportServiceCall(std::string_view call);

}  // namespace Platform
