#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>

#include "CommandLine.h"
#include "GameTypes.h"
#include "SceneByName.h"
#include "StateDump.h"
#include "WindowedRun.h"
#include "platform/input/TouchScriptCommands.h"
#include "platform/loop/Engine.h"
#include "platform/loop/FatalError.h"
#include "platform/loop/Log.h"
#include "platform/loop/Random.h"
#include "platform/loop/Script.h"
#include "platform/render/ScreenCapture.h"
#include "platform/services/Application.h"
#include "platform/services/PlayerPrefs.h"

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

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
// Used when no --seed is given, so two headless runs with the same input are the same run.
constexpr std::uint32_t kDefaultSeed = 1;

void RegisterAppScriptCommands(Platform::Script& script) {
    script.AddCommand(
        "dump-state",
        [](const Platform::Script::Args& a) -> std::string {
            return a.size() == 1 ? "" : "expected: dump-state FILE";
        },
        [](const Platform::Script::Args& a) {
            std::ofstream out(a[0], std::ios::binary | std::ios::trunc);
            if (!out) throw Platform::FatalError("dump-state: cannot write '" + a[0] + "'");
            out << Walkers::DumpState().dump(2) << '\n';
            if (!out.flush()) throw Platform::FatalError("dump-state: cannot write '" + a[0] + "'");
        });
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

int Run(const Walkers::CommandLine& cl) {
    Platform::Random::InitState(cl.seed.value_or(kDefaultSeed));
    if (cl.lang) Platform::Application::SetDeviceLanguage(*cl.lang);

    Platform::Script script;
    RegisterAppScriptCommands(script);
    Platform::RegisterTouchScriptCommands(script);
    if (cl.script) script.Load(*cl.script);

    Platform::Engine engine({.assetsRoot = cl.assets.value_or(WALKERS_DEFAULT_ASSETS)});
    Hypercasual::Template::RegisterGameTypes(engine.types());
    Platform::PlayerPrefs::Open(cl.dataDir.value_or(Walkers::DefaultDataDir()));
    if (cl.script) engine.SetInputSource(&script);

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    // The window comes before the first scene, so the screen's size is right from the first Awake.
    std::optional<Walkers::WindowedRun> window;
    if (!cl.headless) window.emplace(cl, engine);
    engine.LoadSceneNow(cl.scene ? Walkers::SceneIndexByName(engine.assetsRoot(), *cl.scene) : 0);
    if (window) {
        window->Run(cl.script ? &script : nullptr, g_stopRequested);
    } else {
        for (long long frame = 0; !g_stopRequested; ++frame) {
            if (cl.frames && frame >= *cl.frames) break;
            if (cl.script && script.Prepare() == Platform::Script::Step::Stop) break;
            engine.Frame(kHeadlessFrameTime);
        }
    }
    // Stopping normally unloads everything, so every OnDestroy runs and the session saves its record.
    engine.Shutdown();
    Platform::PlayerPrefs::Close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Walkers::CommandLine cl;
    try {
        cl = Walkers::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "walkers: %s\n%s", e.what(), Walkers::kUsage);
        return 2;
    }
    if (cl.help) {
        std::fputs(Walkers::kUsage, stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("walkers %s\n", WALKERS_VERSION);
        return 0;
    }
    try {
        return Run(cl);
    } catch (const Platform::FatalError& e) {
        Platform::Log::Error(std::string_view(e.what()));
        return 1;
    }
}
