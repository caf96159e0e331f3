#pragma once

namespace Platform {

/// The local stand-in of the analytics SDK, behind the operations a real SDK offers so one can replace it.
class AnalyticsSdk {
public:
    /// Starts the SDK; calling it again is harmless, as with real SDKs.
    static void Initialize();
    static bool IsInitialized();
    /// How many times the game asked for a start in this process (diagnostics and tests).
    static int InitializeCalls();
    static void ResetForTests();
};

}  // namespace Platform
