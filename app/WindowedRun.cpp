#include "WindowedRun.h"

#include "PlayCommands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "platform/input/Cursor.h"
#include "platform/input/Screen.h"
#include "platform/input/SdlInput.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/loop/Motion.h"
#include "platform/loop/Script.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Application.h"
#include "platform/window/FramePacer.h"
#include "platform/window/SdlWindow.h"

namespace Walkers {

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program starts up, before main: the clock the first-frame time is read from.
const Clock::time_point g_processStart = Clock::now();

// The launch frame's colour, the levels' sky: what a player sees while the shaders build and the first
// scene loads, instead of an empty window.
constexpr float kLaunchColour[3] = {0x4F / 255.0f, 0xA9 / 255.0f, 0xEE / 255.0f};
// While paused the loop only waits for the window to come back, checking for a stop this often.
constexpr int kPausedWaitMs = 100;

Platform::SdlWindow* g_cursorWindow = nullptr;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A display's frames jitter around whole steps of the game's frame; taken as they come, the steps would
// alternate none and two. Within half a millisecond of whole steps they count as those.
float SnappedToSteps(double seconds) {
    const double step = kSimulatedFrameTime;
    const double whole = std::round(seconds / step);
    if (whole >= 1.0 && std::abs(seconds - whole * step) < 0.0005) return static_cast<float>(whole * step);
    return static_cast<float>(seconds);
}

}  // namespace

long long MillisecondsSinceStart() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_processStart).count();
}

struct WindowedRun::Impl {
    Platform::Engine& engine;
    bool offscreen;
    float frameTime;  // offscreen: each shown frame's length
    std::optional<long long> frames;
    Platform::SdlWindow window;
    bool launchFrameShown;
    Platform::GlRenderer renderer;
    Platform::SdlInput input;
    Platform::InputSources sources;
    Platform::FramePacer pacer;
    glm::ivec2 screen{0, 0};
    std::function<void()> beforeFrame;
    Platform::QualityGovernor quality;
    // When the latest frame that counts for the quality was drawn (seconds; negative: none to measure from).
    double lastTimed = -1.0;

    Impl(const CommandLine& cl, Platform::Engine& e)
        : engine(e),
          offscreen(cl.offscreen),
          frameTime(cl.frameTime.value_or(kSimulatedFrameTime)),
          frames(cl.frames),
          window(Options(cl)),
          launchFrameShown(ShowLaunchFrame(window, cl.offscreen)),
          renderer(e.assetsRoot() / "shaders", window.dialect()),
          pacer(window.refreshRate()),
          quality(ForcedQuality(cl)) {
        renderer.SetQuality(quality.tier());
        Platform::Log::Info("Quality: {} ({})", Platform::QualityTierName(quality.tier()),
                            quality.automatic() ? "chosen from frame times" : cl.quality ? "forced" : "offscreen");
        engine.System<Platform::RenderSystem>().SetRenderer(&renderer);
        // A window's still screen rests; offscreen frames are all drawn, as scripts and screenshots count them.
        engine.System<Platform::RenderSystem>().SetRestWhenStill(!offscreen);
        g_cursorWindow = &window;
        Platform::Cursor::SetBackend([](bool visible) {
            if (g_cursorWindow) g_cursorWindow->SetCursorVisible(visible);
        });
        // Offscreen keeps the headless density, so scripted drags cover the same distances there.
        if (!offscreen) {
            if (const float dpi = window.dpi(); dpi > 0.0f) Platform::Screen::SetDpi(dpi);
            // Offscreen runs (CI) have no browser: addresses are only logged there.
            Platform::Application::SetUrlBackend(&Platform::SdlWindow::OpenUrl);
        }
        FollowDrawable();
    }

    ~Impl() {
        Platform::Cursor::SetBackend(nullptr);
        Platform::Application::SetUrlBackend(nullptr);
        g_cursorWindow = nullptr;
        if (auto* system = engine.FindSystem<Platform::RenderSystem>()) system->SetRenderer(nullptr);
    }

    static bool ShowLaunchFrame(Platform::SdlWindow& w, bool offscreen) {
        if (offscreen) return false;  // nobody sees it, and screenshots start from the game's first frame
        const glm::ivec2 size = w.drawableSize();
        Platform::GlRenderer::ClearScreen(size.x, size.y, kLaunchColour[0], kLaunchColour[1], kLaunchColour[2]);
        w.Swap();
        Platform::Log::Info("Launch frame after {} ms", MillisecondsSinceStart());
        return true;
    }

    // A window chooses from its frame times unless told a tier; offscreen runs draw at the highest, so their
    // screenshots do not depend on how busy the machine is.
    static std::optional<Platform::QualityTier> ForcedQuality(const CommandLine& cl) {
        const std::string wanted = cl.quality.value_or(cl.offscreen ? "high" : "auto");
        return Platform::ParseQualityTier(wanted);
    }

    // A frame drawn back to back with the one before, while something moved, tells how fast this machine
    // draws at the tier; resting frames are paced slower on purpose and a pause is no frame at all.
    void TimeFrame() {
        const double now = Seconds(Clock::now().time_since_epoch());
        const bool counts = lastTimed >= 0.0 && (offscreen || !pacer.resting());
        const double interval = now - lastTimed;
        lastTimed = now;
        if (!counts || !quality.OnFrame(now, interval)) return;
        renderer.SetQuality(quality.tier());
        Platform::Log::Info("Quality: {} (frames took {:.1f} ms)", Platform::QualityTierName(quality.tier()),
                            quality.lastMedian() * 1000.0);
    }

    static Platform::WindowOptions Options(const CommandLine& cl) {
        Platform::WindowOptions o;
        if (cl.geometry) {
            o.width = cl.geometry->first;
            o.height = cl.geometry->second;
        }
        o.fullscreen = cl.fullscreen;
        o.offscreen = cl.offscreen;
        return o;
    }

    // The screen is the drawable: pixels, whatever the window's own coordinates are.
    void FollowDrawable() {
        const glm::ivec2 size = window.drawableSize();
        if (size == screen) return;
        screen = size;
        Platform::Screen::SetResolution(size.x, size.y);
    }

    Platform::Script* script = nullptr;
    PlayCommands* play = nullptr;
    Clock::time_point last;
    bool first = true;
    long long frame = 0;
    int seenFocusLosses = 0;
    long long seenEvents = 0;
    // Whether the latest frame drew (and was presented); a resting screen's frames do not.
    bool drew = false;

    void Start(Platform::Script* s, PlayCommands* p) {
        script = s;
        play = p;
        sources.Add(&input);
        if (play)
            sources.Add(play);
        else
            sources.Add(script);
        engine.SetInputSource(&sources);
        last = Clock::now();
    }

    // One turn of the loop: false once the run is over. Paused turns draw nothing.
    bool Step(bool& pausedTurn) {
        pausedTurn = false;
        window.PumpEvents(&input);
        if (window.quitRequested()) return false;
        auto& render = engine.System<Platform::RenderSystem>();
        if (window.events() != seenEvents) {
            seenEvents = window.events();
            render.WakeScreen();
        }
        // The game pauses itself when the player looks away.
        for (; seenFocusLosses < window.focusLosses(); ++seenFocusLosses) Platform::Application::NoteFocusLost();
        if (window.paused()) {
            pausedTurn = true;
            lastTimed = -1.0;
            // Back where it was: the time away is not game time.
            last = Clock::now();
            return true;
        }
        if (frames && frame >= *frames) return false;
        if (script && script->Prepare() == Platform::Script::Step::Stop) return false;
        FollowDrawable();
        if (beforeFrame) beforeFrame();
        const Clock::time_point now = Clock::now();
        const float dt = offscreen ? frameTime : SnappedToSteps(Seconds(now - last));
        last = now;
        const long long drawnBefore = render.drawnFrames();
        // Nothing is due yet on a display faster than the game's step: the shown picture stays.
        if (engine.Advance(dt) == 0) {
            drew = false;
            return true;
        }
        drew = render.drawnFrames() != drawnBefore;
        if (drew) {
            window.Swap();
            TimeFrame();
        }
        ++frame;
        if (first) {
            first = false;
            Platform::Log::Info("First frame after {} ms", MillisecondsSinceStart());
        }
        return true;
    }

    void Finish() { engine.SetInputSource(script); }

    // After a presented frame: how long until the next may start, at the display's rate while something
    // moves and at the resting rate while nothing does.
    double Pace() {
        return pacer.SleepAfterPresent(Seconds(Clock::now().time_since_epoch()), Platform::Motion::Reported());
    }

    void Run(Platform::Script* s, PlayCommands* p, const std::atomic<bool>& stop) {
        Start(s, p);
        while (!stop) {
            bool pausedTurn = false;
            if (!Step(pausedTurn)) break;
            if (pausedTurn) {
                window.WaitEvents(&input, kPausedWaitMs);
                last = Clock::now();
                continue;
            }
            if (!offscreen) {
                const double sleep = Pace();
                // A resting screen waits for input instead, so a touch is answered at once.
                if (!drew)
                    window.WaitEvents(&input, static_cast<int>(std::ceil(sleep * 1000.0)));
                else if (sleep > 0.0)
                    std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
            }
        }
        Finish();
    }
};

WindowedRun::WindowedRun(const CommandLine& commandLine, Platform::Engine& engine)
    : _impl(std::make_unique<Impl>(commandLine, engine)) {}

WindowedRun::~WindowedRun() = default;

void WindowedRun::Run(Platform::Script* script, PlayCommands* play, const std::atomic<bool>& stop) {
    _impl->Run(script, play, stop);
}

void WindowedRun::Start(Platform::Script* script, PlayCommands* play) {
    _impl->Start(script, play);
}

bool WindowedRun::Step() {
    bool pausedTurn = false;
    const bool go = _impl->Step(pausedTurn);
    // The host does the waiting; the pacer only tells whether the screen rests.
    if (go && !pausedTurn) _impl->Pace();
    return go;
}

bool WindowedRun::Resting() const {
    return _impl->pacer.resting();
}

bool WindowedRun::Still() const {
    return _impl->pacer.resting() && !_impl->drew &&
           !_impl->engine.System<Platform::RenderSystem>().screenRest().rippling();
}

void WindowedRun::Finish() {
    _impl->Finish();
}

void WindowedRun::SetBeforeFrame(std::function<void()> hook) {
    _impl->beforeFrame = std::move(hook);
}

}  // namespace Walkers
