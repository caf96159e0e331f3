#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/render/ShaderSource.h"

struct SDL_Window;

namespace Platform {

class SdlInput;

struct WindowOptions {
    std::string title = "Walkers";
    /// The window's size in its own coordinates (a portrait phone by default).
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    /// Renders through SDL's offscreen driver: no display needed, nothing shown, no vsync.
    bool offscreen = false;
};

/// The game's window with an OpenGL 3.3 core context (OpenGL ES 3.0 where desktop GL is not offered),
/// through SDL2. Resizable; its drawable size is the screen's size in pixels. Opening it starts SDL's
/// video subsystem only, so other subsystems (audio) keep their own life.
///
/// Pumping events keeps the window's state: a close request (`quitRequested`), and whether the game
/// should pause (`paused`: minimised, hidden, or the app sent to the background). Input events go to the
/// `SdlInput` given; when the window loses focus or pauses, every held key, button and touch is let go.
class SdlWindow {
public:
    /// Opens the window and makes its context current. A window without a display (SDL falling back to
    /// its offscreen or dummy driver when `offscreen` was not asked for) or without OpenGL is a
    /// `FatalError` saying so.
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Handles every pending event.
    void PumpEvents(SdlInput* input);
    /// Waits up to `milliseconds` for an event (while paused, so nothing spins), then pumps.
    void WaitEvents(SdlInput* input, int milliseconds);

    bool quitRequested() const { return _quit; }
    bool paused() const { return _minimised || _hidden || _background; }
    /// How often the window lost focus or paused since it opened.
    int focusLosses() const { return _focusLosses; }
    /// Events handled since the window opened (input and the window's own): each may change the screen.
    long long events() const { return _events; }

    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;
    /// The display's refresh rate in hertz, or 60 when it is not known.
    double refreshRate() const;
    /// Dots per inch of the display, or 0 when it is not known.
    float dpi() const;
    /// Whether presenting was asked to wait for the display (it may still not wait: see `FramePacer`).
    bool vsync() const { return _vsync; }
    ShaderDialect dialect() const { return _dialect; }
    /// The video driver SDL uses ("x11", "wayland", "offscreen").
    std::string driver() const;

    /// Hands a web address to the system's browser (SDL starts it directly, without a shell). SDL cannot
    /// tell whether a browser opened it; an SDL error is logged.
    static void OpenUrl(const std::string& url);

    /// Presents the frame drawn into the back buffer.
    void Swap();
    void SetCursorVisible(bool visible);

private:
    void Handle(const void* event, SdlInput* input);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    ShaderDialect _dialect = ShaderDialect::Desktop;
    bool _vsync = false;
    bool _quit = false;
    bool _minimised = false;
    bool _hidden = false;
    bool _background = false;
    int _focusLosses = 0;
    long long _events = 0;
};

}  // namespace Platform
