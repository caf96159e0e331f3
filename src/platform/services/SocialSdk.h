#pragma once

#include <string>

namespace Platform {

/// The local stand-in of the social-network SDK.
class SocialSdk {
public:
    /// Starts the SDK without an application identifier.
    static void Start();
    /// Starts the SDK for the given application.
    static void Start(const std::string& appId);
    static bool IsStarted();
    static int StartCalls();
    static const std::string& AppId();
    static void ResetForTests();
};

}  // namespace Platform
