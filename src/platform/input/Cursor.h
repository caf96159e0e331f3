#pragma once

namespace Platform {

/// The system's mouse pointer. Hidden while the ad-recording cursor draws its own; shown by default.
class Cursor {
public:
    static bool visible();
    /// Shows or hides the pointer over the game's window (remembered when there is no window).
    static void SetVisible(bool visible);

    /// How the window backend shows or hides its pointer; null when there is no window (headless).
    using Backend = void (*)(bool visible);
    /// Installs the backend and applies the current visibility to it.
    static void SetBackend(Backend backend);
};

}  // namespace Platform
