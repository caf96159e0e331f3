#include "platform/window/SdlWindow.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/input/SdlInput.h"
#include "platform/data/FatalError.h"
#include "platform/loop/Log.h"

namespace Platform {

namespace {

bool CreateContext(SDL_Window* window, bool es, void*& context) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    context = SDL_GL_CreateContext(window);
    return context != nullptr;
}

#if defined(__SANITIZE_ADDRESS__)
// Mesa's drivers (and its EGL and GLX vendor libraries) keep a few blocks alive from their globals and do not
// free them when they are unloaded at video shutdown, so the leak check at exit would blame code that is no
// longer there (and that no suppression can name). Sanitizer builds keep the loaded drivers mapped until the
// process ends.
void KeepGlDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // Every library the drivers brought in, too: one unloaded with thread-local storage leaves a
            // stale slot that the leak check's thread scan then reads.
            const char* name = info->dlpi_name;
            if (name && name[0] == '/') dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void KeepGlDriversLoaded() {}
#endif

// Mesa's software rasteriser starts a thread per core, and the game thread that feeds it then competes with
// them for a core: frames come late whenever they all run. It gets one core fewer unless the user chose.
// Hardware drivers ignore the variable.
void LeaveACoreForTheGameThread() {
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores > 2) setenv("LP_NUM_THREADS", std::to_string(cores - 1).c_str(), 0);
}

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& options) {
    if (options.offscreen) {
        // Over anything in the environment: an offscreen run must never open a visible window.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    // Each device reports once: no fingers made from the mouse, no mouse made from fingers.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The game's own SIGINT/SIGTERM handlers stop it normally; SDL's would only queue a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    LeaveACoreForTheGameThread();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw FatalError(std::string("cannot start the video system: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!options.offscreen && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw FatalError("no display to open a window on; run with --offscreen or --headless");
    }

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own targets
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
#if defined(__EMSCRIPTEN__)
    // WebGL blits a multisampled target only into a screen of the same format, and the renderer's is RGBA8.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#endif
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!_window) {
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw FatalError("cannot open the window: " + error);
    }
#if defined(__EMSCRIPTEN__)
    // The browser's WebGL 2 is OpenGL ES 3.0 whatever profile is asked for.
    constexpr bool kDesktopGl = false;
#else
    constexpr bool kDesktopGl = true;
#endif
    if (!kDesktopGl || !CreateContext(_window, false, _context)) {
        const std::string desktopError = kDesktopGl ? SDL_GetError() : "";
        if (!CreateContext(_window, true, _context)) {
            SDL_DestroyWindow(_window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            throw FatalError("no OpenGL 3.3 core or OpenGL ES 3.0 context: " + desktopError);
        }
        _dialect = ShaderDialect::Es;
    }
    SDL_GL_MakeCurrent(_window, _context);
    KeepGlDriversLoaded();
    _vsync = !options.offscreen && SDL_GL_SetSwapInterval(1) == 0;
    if (options.offscreen) SDL_GL_SetSwapInterval(0);
}

SdlWindow::~SdlWindow() {
    KeepGlDriversLoaded();  // and whatever they loaded since the context was made
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::Handle(const void* raw, SdlInput* input) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    const bool wasPaused = paused();
    ++_events;
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            _quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            _background = true;
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            _background = false;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    _quit = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    _minimised = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    _minimised = false;
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    _hidden = true;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    _hidden = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    ++_focusLosses;
                    if (input) input->ReleaseAll();
                    break;
                default:
                    break;
            }
            break;
        default:
            if (input) input->HandleEvent(event);
            break;
    }
    if (!wasPaused && paused()) {
        ++_focusLosses;
        if (input) input->ReleaseAll();
    }
}

void SdlWindow::PumpEvents(SdlInput* input) {
    if (input) input->SetWindowMetrics(windowSize(), drawableSize());
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(&event, input);
}

void SdlWindow::WaitEvents(SdlInput* input, int milliseconds) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds)) Handle(&event, input);
    PumpEvents(input);
}

glm::ivec2 SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

glm::ivec2 SdlWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

double SdlWindow::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60.0;
}

float SdlWindow::dpi() const {
    float diagonal = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) == 0 && diagonal > 0.0f)
        return diagonal;
    return 0.0f;
}

std::string SdlWindow::driver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(_window);
}

void SdlWindow::SetCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Log::Error("Application: could not open {}: {}", url, SDL_GetError());
}

}  // namespace Platform
