#pragma once

#include <string>
#include <vector>

namespace Platform {

/// Facts about the device the game runs on, as the current engine knows them (`EngineOptions`), and the
/// device's browser.
class Application {
public:
    /// The device language as a locale code ("en", "ru", "es-ES"): the current engine's, "en" unless the
    /// backend or the command line said otherwise, and "en" with no engine running.
    static const std::string& DeviceLanguage();
    /// Changes the current engine's device language; needs a running engine.
    static void SetDeviceLanguage(std::string code);

    /// Opens a web address in the device's browser. Only http and https addresses are opened: anything
    /// else (another scheme, no host, spaces or control characters) is refused with an error line and
    /// gives false. Without a browser backend (headless and offscreen runs, tests) the address is logged
    /// and kept in `OpenedUrls` instead of being opened. The address always reaches the browser as one
    /// argument, never through a shell.
    static bool OpenURL(const std::string& url);
    /// Whether `OpenURL` would open this address.
    static bool IsOpenableUrl(const std::string& url);

    /// Counts the times the game lost the player's attention (the window lost focus, the app went to the
    /// background); the window backend reports them, the game compares the count between frames.
    static void NoteFocusLost();
    static int FocusLosses();

    /// How the window backend hands an address to the browser; null when there is none (headless).
    using UrlBackend = void (*)(const std::string& url);
    static void SetUrlBackend(UrlBackend backend);
    /// The addresses `OpenURL` accepted while there was no backend, oldest first.
    static const std::vector<std::string>& OpenedUrls();
    static void ClearOpenedUrls();
};

}  // namespace Platform
