// Preferences load and save with many keys: both should grow in proportion to the number of keys.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/Bench.h"

#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/services/PreferencesStore.h"

namespace {

using Bench::Median;
namespace fs = std::filesystem;

// A third of the keys in each section, written as the store writes them: sorted by name within a section.
void WriteFile(const fs::path& file, int keys) {
    std::vector<std::pair<std::string, std::string>> sections[3];
    for (int i = 0; i < keys; ++i) {
        // Key i goes to section i % 3: key0 becomes the int 0, key1 the float 1.5 and key2 the
        // string "value 2".
        sections[i % 3].emplace_back("key" + std::to_string(i),
                                     i % 3 == 0   ? std::to_string(i)
                                     : i % 3 == 1 ? std::to_string(i) + ".5"
                                                  : "\"value " + std::to_string(i) + "\"");
    }
    std::string text[3];
    for (int s = 0; s < 3; ++s) {
        // Pairs compare by key first, as text and not by number, so key12 comes before key3.
        std::sort(sections[s].begin(), sections[s].end());
        for (const auto& [key, value] : sections[s]) {
            // The text is empty only before the first entry, so no comma leads or trails the list,
            // which JSON would not allow.
            if (!text[s].empty()) text[s] += ",";
            text[s] += "\n    \"" + key + "\": " + value;
        }
    }
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // caller measures or opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "{\n  \"ints\": {" << text[0] << "\n  },\n  \"floats\": {" << text[1] << "\n  },\n  \"strings\": {"
        << text[2] << "\n  }\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
    Bench::Init(argc, argv);
    const fs::path dir = fs::temp_directory_path() / ("walkers-prefs-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Declared before the engine because the sink holds a reference to it and must not outlive it.
    bool ok = true;
    // The log sink belongs to an engine: the store reports its errors through the current one.
    Platform::Engine engine({.assetsRoot = WALKERS_ASSETS_DIR,
                             .logSink = [&](Platform::Log::Level level, std::string_view line) {
                                 if (level == Platform::Log::Level::Error) {
                                     std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
                                     ok = false;
                                 }
                             }});
    double previousLoad = 0, previousSave = 0;
    int previousKeys = 0;
    for (const int keys : {50000, 200000}) {
        WriteFile(dir / "prefs.json", keys);
        const auto bytes = fs::file_size(dir / "prefs.json");
        std::vector<double> loads, saves;
        // Five runs, or two in short mode, each with a new store so that no load starts from keys
        // already held.
        for (int run = 0; run < Bench::Runs(5); ++run) {
            Platform::PreferencesStore store;
            loads.push_back(Bench::TimeMs([&] { store.Open(dir); }));
            // The default -1 tells a missing key0 from its stored 0. The last key, 49999 or
            // 199999, leaves remainder 1, so this also looks into the floats.
            if (store.GetInt("key0", -1) != 0 || !store.HasKey("key" + std::to_string(keys - 1))) {
                std::fprintf(stderr, "the file did not load as written\n");
                ok = false;
            }
            saves.push_back(Bench::TimeMs([&] { store.SetInt("bench", run); }));  // one change: one whole save
            // Close stands first so that it still runs once ok is false.
            ok = store.Close() && ok;
        }
        const double load = Median(loads), save = Median(saves);
        std::printf("prefs %d keys (%.1f MB): load median %.1f ms, save median %.1f ms over %zu runs", keys,
                    static_cast<double>(bytes) / 1e6, load, save, loads.size());
        if (previousKeys > 0) {
            // From 50000 to 200000 keys is x4.0: proportional cost shows times near x4, quadratic
            // cost near x16.
            std::printf("; x%.1f keys took load x%.1f, save x%.1f", double(keys) / previousKeys,
                        load / previousLoad, save / previousSave);
        }
        std::printf("\n");
        previousKeys = keys;
        previousLoad = load;
        previousSave = save;
    }
    // With an error code, a failed removal neither throws nor changes the exit status.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return ok ? 0 : 1;
}
