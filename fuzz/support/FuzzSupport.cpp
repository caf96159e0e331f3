#include "support/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "platform/loop/Log.h"

namespace Walkers::Fuzz {

namespace fs = std::filesystem;

namespace {
fs::path MakeScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "walkers-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) Fail("cannot make a temporary folder");
    return pattern;
}
}  // namespace

const fs::path& ScratchDir() {
    static const fs::path dir = [] {
        fs::path made = MakeScratchDir();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(ScratchDir(), ec);
        });
        return made;
    }();
    return dir;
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

void SilenceLog() {
    Platform::Log::SetSink([](Platform::Log::Level, std::string_view) {});
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

}  // namespace Walkers::Fuzz
