// The preferences file as found on disk: whatever its bytes, opening it never crashes, and what the store
// holds after opening survives a save and a second open exactly.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/compat/BitCast.h"
#include "platform/services/PlayerPrefs.h"
#include "support/FuzzSupport.h"

namespace {

using Platform::PlayerPrefs;
namespace Fuzz = Walkers::Fuzz;

// What each key reads as through each of the three getters; defaults no real value takes.
struct Reading {
    int asInt;
    std::uint32_t asFloatBits;
    std::string asString;
    bool present;
    bool operator==(const Reading&) const = default;
};

constexpr int kNoInt = -2147483647 + 12345;
const float kNoFloat = Platform::BitCast<float>(0x7fc0beefu);  // a NaN: never stored
constexpr const char* kNoString = "\x01(none)";

std::map<std::string, Reading> Read(const std::vector<std::string>& keys) {
    std::map<std::string, Reading> readings;
    for (const std::string& key : keys) {
        readings[key] = {PlayerPrefs::GetInt(key, kNoInt),
                         Platform::BitCast<std::uint32_t>(PlayerPrefs::GetFloat(key, kNoFloat)),
                         PlayerPrefs::GetString(key, kNoString), PlayerPrefs::HasKey(key)};
    }
    return readings;
}

// The keys the file names, as far as it parses, plus the ones the game uses.
std::vector<std::string> KeysOf(std::string_view bytes) {
    std::vector<std::string> keys{"savegame", "npa", "volume", ""};
    const auto doc = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) return keys;
    for (const char* section : {"ints", "floats", "strings"}) {
        const auto it = doc.find(section);
        if (it == doc.end() || !it->is_object()) continue;
        for (const auto& item : it->items()) keys.push_back(item.key());
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Fuzz::SilenceLog(), true);
    (void)quiet;
    const std::filesystem::path dir = Fuzz::ScratchDir() / "data";
    std::filesystem::create_directories(dir);
    Fuzz::EmptyFolder(dir);
    const std::string_view bytes = Fuzz::Bytes(data, size);
    Fuzz::WriteFile(dir / "prefs.json", bytes);

    const std::vector<std::string> keys = KeysOf(bytes);
    PlayerPrefs::Open(dir);
    Read(keys);
    // The game's own writes on top of whatever was there.
    PlayerPrefs::SetInt("npa", 1);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("savegame", R"({"_level":3})");
    if (const std::string& last = keys.back(); last != "npa" && last != "volume" && last != "savegame")
        PlayerPrefs::DeleteKey(last);
    const auto written = Read(keys);
    const bool saved = PlayerPrefs::Close();

    PlayerPrefs::Open(dir);
    const auto reread = Read(keys);
    const bool ours = PlayerPrefs::GetInt("npa") == 1 && PlayerPrefs::GetFloat("volume") == 0.1f &&
                      PlayerPrefs::GetString("savegame") == R"({"_level":3})";
    PlayerPrefs::Close();
    if (saved && !ours) Fuzz::Fail("the game's own values did not survive a save and an open");
    if (saved && reread != written) Fuzz::Fail("values read after reopening differ from those saved");
    return 0;
}
