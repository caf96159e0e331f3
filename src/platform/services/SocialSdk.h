#pragma once

#include <string>

namespace Platform {

/// The start options a real social SDK takes with an application identifier.
struct SocialStartOptions {
    std::string clientToken;
    bool cookie = true;
    bool logging = true;
    bool status = true;
    bool pageMarkup = false;
    bool frictionlessRequests = true;
    std::string authResponse;
    std::string locale = "en_US";
};

/// The local stand-in of the social-network SDK: start, with no arguments or with an application
/// identifier and options. Each start is appended as one JSON object a line, with its UTC time, to
/// `<data-dir>/social.jsonl` (`SdkRecordFile`): `{"time": "...", "event": "start"}` or
/// `{"time": "...", "event": "start", "appId": "...", "options": {...}}`. The client token is never written
/// or logged, only whether one was given. A line that cannot be written is logged as an error. The SDK's
/// state belongs to the current engine and goes with it: a start needs a running engine; the queries read
/// as never started while none runs. Main thread only.
class SocialSdk {
public:
    /// Starts the SDK without an application identifier.
    static void Start();
    /// Starts the SDK for the given application.
    static void Start(const std::string& appId, const SocialStartOptions& options = {});
    static bool IsStarted();
    static int StartCalls();
    /// The application identifier of the latest start that gave one.
    static const std::string& AppId();
    /// The options of the latest start that gave an application identifier.
    static const SocialStartOptions& Options();
    static int WriteFailures();
};

}  // namespace Platform
