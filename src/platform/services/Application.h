#pragma once

#include <string>

namespace Platform {

/// Facts about the device the game runs on, as the current engine knows them (`EngineOptions`).
class Application {
public:
    /// The device language as a locale code ("en", "ru", "es-ES"): the current engine's, "en" unless the
    /// backend or the command line said otherwise, and "en" with no engine running.
    static const std::string& DeviceLanguage();
    /// Changes the current engine's device language; needs a running engine.
    static void SetDeviceLanguage(std::string code);
};

}  // namespace Platform
