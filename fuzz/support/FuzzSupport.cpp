#include "support/FuzzSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <signal.h>
#include <unistd.h>

#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"

namespace Walkers::Fuzz {

namespace fs = std::filesystem;

namespace {
void RemoveScratchDir() {
    std::error_code ec;
    fs::remove_all(ScratchDir(), ec);
}

// A crashing input ends the process before any clean-up runs, so each process first removes the folders
// of earlier ones that are gone; the folder's name carries the process id for that.
void RemoveFoldersOfEndedProcesses(const fs::path& parent) {
    constexpr std::string_view kPrefix = "walkers-fuzz-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kPrefix)) continue;
        const long pid = std::strtol(name.c_str() + kPrefix.size(), nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            fs::remove_all(entry.path(), ec);
    }
}

fs::path MakeScratchDir() {
    const fs::path parent = fs::temp_directory_path();
    RemoveFoldersOfEndedProcesses(parent);
    std::string pattern = (parent / ("walkers-fuzz-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) Fail("cannot make a temporary folder");
    return pattern;
}
}  // namespace

const fs::path& ScratchDir() {
    // Never destroyed: a path destroyed at exit before the handler below ran would leave the folder behind.
    static const fs::path* dir = [] {
        const fs::path* made = new fs::path(MakeScratchDir());
        std::atexit(RemoveScratchDir);
        return made;
    }();
    return *dir;
}

void EmptyFolder(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) Fail("cannot write " + file.string());
}

Platform::Log::Sink QuietSink() {
    return [](Platform::Log::Level, std::string_view) {};
}

void SilenceLog() {
    // The log sink belongs to an engine; this one is current until a target makes its own, and lives as
    // long as the process, so nothing logs into a destroyed sink at exit.
    static const auto* engine = new Platform::Engine(
        Platform::EngineOptions{.assetsRoot = ScratchDir() / "no-assets", .logSink = QuietSink()});
    (void)engine;
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

}  // namespace Walkers::Fuzz
