#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "CommandLine.h"

namespace Platform {
class Engine;
class Script;
}  // namespace Platform

namespace Walkers {

/// Milliseconds since the program started: the start-up's milestones are logged on this clock.
long long MillisecondsSinceStart();

/// The game in a window (or offscreen): opens the window, draws with the GL renderer and takes the
/// window's keyboard, mouse and touch. Made before the first scene loads, so the screen's size is right
/// from the first `Awake`; letting go of it detaches the renderer and input again (the engine stays).
class PlayCommands;

class WindowedRun {
public:
    /// Opens the window per the command line (--offscreen, --geometry, --fullscreen). A missing display or
    /// OpenGL, or shaders that do not compile, are a `FatalError`.
    WindowedRun(const CommandLine& commandLine, Platform::Engine& engine);
    ~WindowedRun();
    WindowedRun(const WindowedRun&) = delete;
    WindowedRun& operator=(const WindowedRun&) = delete;

    /// Runs frames until the window closes, `stop` is set (SIGINT, SIGTERM), --frames have run or the
    /// script ends. Window runs use real frame time, paced to the display, and pause while minimised or in
    /// the background; offscreen runs use the headless fixed frame time and run as fast as they draw, so a
    /// script plays out exactly as it does headless.
    /// `play` (may be null) carries the script's input and the player's moves, which the script waits for.
    void Run(Platform::Script* script, PlayCommands* play, const std::atomic<bool>& stop);

    /// The same loop a turn at a time, for a host that calls back once per displayed frame (the browser's
    /// animation callback): `Start`, then `Step` until it returns false, then `Finish`. A paused turn
    /// draws nothing and counts no game time.
    void Start(Platform::Script* script, PlayCommands* play);
    bool Step();
    void Finish();
    /// Called at the start of every turn that runs a frame, before the frame (the level watcher).
    void SetBeforeFrame(std::function<void()> hook);
    /// Whether the latest turn was at rest (nothing moved; the water may still ripple, or nothing is drawn
    /// at all): such a host may then skip every other displayed frame.
    bool Resting() const;
    /// Whether the screen is still: the latest turn drew nothing, nothing moves and the water has stopped, so
    /// the picture shown stays until an event or the game's own motion. Such a host may stop asking for
    /// displayed frames and run the game's turns on a timer at the resting rate.
    bool Still() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Walkers
