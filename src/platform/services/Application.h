#pragma once

#include <string>

namespace Platform {

/// Facts about the device the game runs on.
class Application {
public:
    /// The device language as a locale code ("en", "ru", "es-ES"); "en" until the backend or the command
    /// line says otherwise.
    static const std::string& DeviceLanguage();
    static void SetDeviceLanguage(std::string code);
};

}  // namespace Platform
