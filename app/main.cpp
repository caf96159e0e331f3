#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__EMSCRIPTEN__)
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include "platform/window/FramePacer.h"
#endif

#include "AudioBackend.h"
#include "CommandLine.h"
#include "DeviceLocale.h"
#include "GameTypes.h"
#include "LevelCode.h"
#include "LevelPlay.h"
#include "LevelWatcher.h"
#include "PlayCommands.h"
#include "SceneByName.h"
#include "Solver.h"
#include "StateDump.h"
#include "WindowedRun.h"
#include "platform/input/TouchScriptCommands.h"
#include "platform/loop/Engine.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/FatalError.h"
#include "platform/loop/Log.h"
#include "platform/loop/Random.h"
#include "platform/loop/Script.h"
#include "platform/render/ScreenCapture.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/SdkRecordFile.h"
#include "platform/ui/UiScriptCommands.h"
#include "progression/Gameplay.h"

#ifndef WALKERS_VERSION
#define WALKERS_VERSION "dev"
#endif
#ifndef WALKERS_DEFAULT_ASSETS
#define WALKERS_DEFAULT_ASSETS "assets"
#endif

namespace {

std::atomic<bool> g_stopRequested{false};

void RequestStop(int) {
    g_stopRequested = true;
}

// Used when no --seed is given, so two headless runs with the same input are the same run.
constexpr std::uint32_t kDefaultSeed = 1;

namespace fs = std::filesystem;

// Standard output or error named by a path (/dev/stdout, /proc/self/fd/1): reopening it would truncate a
// log redirected to a file, so such a target is written through the stream that is already open.
std::FILE* OpenStandardStream(const fs::path& target) {
    struct stat wanted {};
    if (::stat(target.c_str(), &wanted) != 0) return nullptr;
    const std::pair<int, std::FILE*> streams[] = {{STDOUT_FILENO, stdout}, {STDERR_FILENO, stderr}};
    for (const auto& [fd, stream] : streams) {
        struct stat open {};
        if (::fstat(fd, &open) == 0 && open.st_dev == wanted.st_dev && open.st_ino == wanted.st_ino)
            return stream;
    }
    return nullptr;
}

// However it is spelled: relative, roundabout, through a link, or a second name of the same file.
bool IsPreferencesFile(const fs::path& target) {
    const fs::path prefs = Platform::PlayerPrefs::FilePath();
    if (prefs.empty()) return false;
    std::error_code ec;
    if (fs::equivalent(target, prefs, ec)) return true;
    // Not written yet, so there is no file to compare with: compare where the two paths lead.
    const fs::path a = fs::weakly_canonical(fs::absolute(target, ec), ec);
    const fs::path b = fs::weakly_canonical(fs::absolute(prefs, ec), ec);
    return !a.empty() && a == b;
}

void DumpStateTo(const std::string& target) {
    const std::string text = Walkers::DumpState().dump(2) + '\n';
    std::FILE* stream = target == "-" ? stdout : OpenStandardStream(target);
    if (stream) {
        std::fflush(stream);  // keeps the order with lines already logged
        if (std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0)
            return;
        // A reader that went away ends the output, as it does the log's; the run goes on.
        if (errno == EPIPE) return;
        throw Platform::FatalError("dump-state: cannot write '" + target + "'");
    }
    if (IsPreferencesFile(target))
        throw Platform::FatalError("dump-state: '" + target +
                                   "' is the preferences file; refusing to overwrite it");
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) throw Platform::FatalError("dump-state: cannot write '" + target + "'");
    out << text;
    if (!out.flush()) throw Platform::FatalError("dump-state: cannot write '" + target + "'");
}

void RegisterAppScriptCommands(Platform::Script& script) {
    script.AddCommand(
        "dump-state",
        [](const Platform::Script::Args& a) -> std::string {
            return a.size() == 1 ? "" : "expected: dump-state FILE (or - for standard output)";
        },
        [](const Platform::Script::Args& a) { DumpStateTo(a[0]); });
    script.AddCommand(
        "screenshot",
        [](const Platform::Script::Args& a) -> std::string {
            return a.size() == 1 ? "" : "expected: screenshot FILE";
        },
        [](const Platform::Script::Args& a) {
            if (!Platform::ScreenCapture::IsAvailable()) {
                Platform::Log::Error("screenshot {}: this run has no renderer (headless)", a[0]);
                return;
            }
            std::string error;
            if (!Platform::ScreenCapture::CaptureScreenshot(a[0], 1, error))
                throw Platform::FatalError("screenshot: " + error);
        });
}

// Everything one run of the game holds. The desktop runs it to the end in one call; the browser keeps it on
// the heap and turns its loop once per animation frame.
struct Session {
    const Walkers::CommandLine cl;
    Platform::Script script;
    Walkers::PlayCommands play{script};
    Platform::Engine engine;
    fs::path dataDir;
    std::optional<Walkers::WindowedRun> window;
    std::optional<Walkers::LevelWatcher> watcher;

    static Walkers::CommandLine Seeded(const Walkers::CommandLine& cl) {
        Platform::Random::InitState(cl.seed.value_or(kDefaultSeed));
        return cl;
    }

    explicit Session(const Walkers::CommandLine& commandLine)
        : cl(Seeded(commandLine)),
          engine({.assetsRoot = cl.assets.value_or(WALKERS_DEFAULT_ASSETS),
                  .deviceLanguage = cl.lang ? *cl.lang
                                            : Walkers::DeviceLocale().value_or(
                                                  Platform::EngineOptions{}.deviceLanguage)}),
          dataDir(cl.dataDir.value_or(Walkers::DefaultDataDir())) {
        play.Register();
        RegisterAppScriptCommands(script);
        Platform::RegisterTouchScriptCommands(script);
        Platform::RegisterUiScriptCommands(script);
        if (cl.script) script.Load(*cl.script);

        Hypercasual::Template::RegisterGameTypes(engine.types());
        // Offscreen runs are for screenshots in CI: no sound device to probe, and sounds last exactly their
        // length.
        Walkers::ChooseAudioMixer(engine, cl.headless || cl.offscreen);
        // A designer's level play leaves the saved progression as it was: its preferences stay in memory.
        if (cl.levelCode) {
            // Checked as JSON here, so a bad code ends with its message before anything opens.
            std::string text = Walkers::LevelCode::Decode(*cl.levelCode);
            const Platform::Json level = Platform::ParseJson(text, "the level code");
            Platform::Log::Info("Playing the shared level '{}'",
                                level.is_object() ? level.value("name", std::string("(no name)")) : "(not a level)");
            engine.assets().ProvideJson(Walkers::LevelCode::kAssetPath, std::move(text), "the level code");
        }
        if (Walkers::PlaysOneLevel(cl)) {
            Hypercasual::Template::GameplaySystem::Gameplay::SetLevelOverride(
                cl.level ? "levels/" + *cl.level + ".json" : Walkers::LevelCode::kAssetPath);
            Platform::PlayerPrefs::OpenInMemory();
        } else {
            Platform::PlayerPrefs::Open(dataDir);
        }
        // The SDK stand-ins record what they were asked (analytics.jsonl, social.jsonl) beside the
        // preferences; a level play writes nothing into the player's folder, only into one it was given.
        Platform::SdkRecordFile::SetDataDir(Walkers::PlaysOneLevel(cl) && !cl.dataDir ? fs::path() : dataDir);
        if (cl.script) engine.SetInputSource(&play);

        // The window comes before the first scene, so the screen's size is right from the first Awake.
        if (!cl.headless) {
            window.emplace(cl, engine);
            Platform::Log::Info("Window and shaders ready after {} ms", Walkers::MillisecondsSinceStart());
        }
        engine.LoadSceneNow(cl.scene ? Walkers::SceneIndexByName(engine.assetsRoot(), *cl.scene) : 0);
        if (!cl.headless) Platform::Log::Info("First scene loaded after {} ms", Walkers::MillisecondsSinceStart());
        if (cl.watch) {
            watcher.emplace(engine);
            if (window) window->SetBeforeFrame([this] { TickWatcher(); });
        }
    }

    void TickWatcher() {
        if (!watcher) return;
        watcher->Tick(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
    }

    Platform::Script* scriptOrNull() { return cl.script ? &script : nullptr; }
    Walkers::PlayCommands* playOrNull() { return cl.script ? &play : nullptr; }

    void RunToEnd() {
        if (window) {
            window->Run(scriptOrNull(), playOrNull(), g_stopRequested);
            return;
        }
        for (long long frame = 0; !g_stopRequested; ++frame) {
            if (cl.frames && frame >= *cl.frames) break;
            // A move of the player's takes its frames before the script goes on (the script waits for it).
            if (cl.script && script.Prepare() == Platform::Script::Step::Stop) break;
            TickWatcher();
            engine.Advance(cl.frameTime.value_or(Walkers::kSimulatedFrameTime));
        }
    }

    int Finish() {
        // Stopping normally unloads everything, so every OnDestroy runs and the session saves its record.
        engine.Shutdown();
        // A store that let go of its file (it could not set a broken one aside) saves nothing either.
        const bool onDisk = !Platform::PlayerPrefs::FilePath().empty();
        if (Walkers::PlaysOneLevel(cl)) {
            Platform::PlayerPrefs::Close();
            return 0;
        }
        if (!Platform::PlayerPrefs::Close() || !onDisk) {
            Platform::Log::Error("walkers: this session's progress was not saved to {}",
                                 (dataDir / "prefs.json").string());
            return 1;
        }
        return 0;
    }
};

// The link that plays a level in the page: its file as it stands, in a share code.
int ShareCommand(const Walkers::CommandLine& cl) {
    const fs::path assets = cl.assets.value_or(WALKERS_DEFAULT_ASSETS);
    Platform::AssetDatabase database(assets);
    const std::string path = "levels/" + *cl.share + ".json";
    const Platform::Json level = database.ReadJson(path);
    std::printf("index.html#level=%s\n", Walkers::LevelCode::Encode(level.dump()).c_str());
    return 0;
}

int Run(const Walkers::CommandLine& cl) {
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    Session session(cl);
    session.RunToEnd();
    return session.Finish();
}

#if defined(__EMSCRIPTEN__)
// The browser calls back once per displayed frame; the session lives on the heap because main returns to
// the browser at once.
Session* g_webSession = nullptr;
int g_frameInterval = 1;
// A still screen asks the browser for no displayed frames at all: the loop is paused and the game's turns
// run on a timer at the resting rate, as the desktop's wait on events does, so its own timers still fire.
bool g_still = false;
long g_stillTimer = 0;

// One turn of the game; false once the run is over (and the session finished).
bool WebTurn() {
    try {
        if (g_webSession->window->Step()) return true;
        g_webSession->window->Finish();
        g_webSession->Finish();
    } catch (const Platform::FatalError& e) {
        Platform::Log::Error(std::string_view(e.what()));
    }
    return false;
}

constexpr double kStillTurnMs = 1000.0 / Platform::FramePacer::kRestRate;

// Every displayed frame again, from the next one on.
void LeaveStill() {
    if (!g_still) return;
    g_still = false;
    if (g_stillTimer != 0) emscripten_clear_timeout(g_stillTimer);
    g_stillTimer = 0;
    g_frameInterval = 1;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    emscripten_resume_main_loop();
}

void StillTurn(void*) {
    g_stillTimer = 0;
    if (!g_still) return;
    if (!WebTurn()) {
        g_still = false;
        emscripten_cancel_main_loop();
        return;
    }
    if (!g_still) return;  // an event during the turn brought the frames back
    if (g_webSession->window->Still()) {
        g_stillTimer = emscripten_set_timeout(StillTurn, kStillTurnMs, nullptr);
    } else {
        LeaveStill();
    }
}

// A resting screen takes every other animation frame, as it runs at half rate on the desktop; an event
// brings every frame back at once, so a touch is answered in the next. SDL marks the end of every poll with
// an event of its own, which is no news: waking on it kept every frame at the display's rate.
int WakeOnEvent(void*, SDL_Event* event) {
    if (event->type == SDL_POLLSENTINEL) return 1;
    if (g_still) {
        LeaveStill();
    } else if (g_frameInterval != 1) {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, g_frameInterval = 1);
    }
    return 1;
}

void WebFrame() {
    if (!WebTurn()) {
        emscripten_cancel_main_loop();
        return;
    }
    if (g_webSession->window->Still()) {
        g_still = true;
        emscripten_pause_main_loop();
        g_stillTimer = emscripten_set_timeout(StillTurn, kStillTurnMs, nullptr);
        return;
    }
    const int wanted = g_webSession->window->Resting() ? 2 : 1;
    if (wanted != g_frameInterval) emscripten_set_main_loop_timing(EM_TIMING_RAF, g_frameInterval = wanted);
}

int RunInBrowser(const Walkers::CommandLine& cl) {
    g_webSession = new Session(cl);
    g_webSession->window->Start(g_webSession->scriptOrNull(), g_webSession->playOrNull());
    SDL_AddEventWatch(WakeOnEvent, nullptr);
    emscripten_set_main_loop(WebFrame, 0, false);
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    // Output to a pipe whose reader has gone (`walkers ... | head`) must not kill the game before it saves:
    // writes then fail with EPIPE and the log goes quiet.
    std::signal(SIGPIPE, SIG_IGN);
    Walkers::CommandLine cl;
    try {
        cl = Walkers::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "walkers: %s\n%s", e.what(), Walkers::kUsage);
        return 2;
    }
#if defined(WALKERS_PLAYABLE_AD)
    // The advert plays its own levels, whatever its address says.
    cl.levelCode.reset();
#endif
    if (cl.help) {
        std::fputs(Walkers::kUsage, stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("walkers %s\n", WALKERS_VERSION);
        return 0;
    }
    try {
        if (cl.checkLevels) return Walkers::CheckLevels(cl);
        if (cl.share) return ShareCommand(cl);
        if (cl.solve) return Walkers::SolveCommand(cl);
#if defined(__EMSCRIPTEN__)
        if (!cl.headless) return RunInBrowser(cl);
#endif
        return Run(cl);
    } catch (const Platform::FatalError& e) {
        Platform::Log::Error(std::string_view(e.what()));
        return 1;
    } catch (const Walkers::LevelCode::Error& e) {
        std::fprintf(stderr, "walkers: --level-code: %s\n", e.what());
        return 1;
    }
}
