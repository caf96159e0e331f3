#include "platform/services/PlayerPrefs.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/loop/Log.h"
#include "platform/services/AtomicFile.h"

namespace Platform {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

template <class Value>
using Map = std::map<std::string, Value, std::less<>>;

struct Store {
    fs::path file;         // empty: memory only
    bool unsaved = false;  // the last save failed; the next change tries again
    Map<int> ints;
    Map<float> floats;
    Map<std::string> strings;
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string ErrnoText(int code) {
    return std::generic_category().message(code);
}

// The serializer refuses text that is not UTF-8; checking with it keeps the two in agreement.
bool IsUtf8(std::string_view text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// Doubles just past FLT_MAX still round to it; from this bound on they would become infinity.
constexpr double kFloatOverflow = 0x1.ffffffp127;

std::optional<float> Narrow(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= kFloatOverflow) return std::nullopt;
    constexpr float kMax = std::numeric_limits<float>::max();
    if (std::fabs(value) > kMax) return std::signbit(value) ? -kMax : kMax;
    return static_cast<float>(value);
}

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The shortest decimal that reads back as the same float keeps the file readable ("0.1", not
// "0.10000000149011612"); the exact widening is the fallback that always round-trips.
double Widen(float value) {
    const std::string shortest = fmt::format("{}", value);
    double parsed = 0;
    const char* end = shortest.data() + shortest.size();
    const auto [stop, code] = std::from_chars(shortest.data(), end, parsed);
    if (code == std::errc() && stop == end) {
        if (const auto back = Narrow(parsed); back && SameBits(*back, value)) return parsed;
    }
    return static_cast<double>(value);
}

template <class A, class B>
bool Same(const A& a, const B& b) {
    if constexpr (std::is_same_v<A, float>) {
        return SameBits(a, b);
    } else {
        return a == b;
    }
}

template <class Value, class Given>
bool Put(Map<Value>& map, std::string_view key, const Given& value) {
    if (auto it = map.find(key); it != map.end()) {
        if (Same(it->second, value)) return false;
        it->second = Value(value);
        return true;
    }
    map.emplace(std::string(key), Value(value));
    return true;
}

template <class Value>
bool Erase(Map<Value>& map, std::string_view key) {
    auto it = map.find(key);
    if (it == map.end()) return false;
    map.erase(it);
    return true;
}

std::string Serialize(const Store& store) {
    Json doc = {{"ints", Json::object()}, {"floats", Json::object()}, {"strings", Json::object()}};
    for (const auto& [key, value] : store.ints) doc["ints"][key] = value;
    for (const auto& [key, value] : store.floats) doc["floats"][key] = Widen(value);
    for (const auto& [key, value] : store.strings) doc["strings"][key] = value;
    return doc.dump(2) + "\n";
}

void Save(Store& store) {
    if (store.file.empty()) return;
    std::string error;
    store.unsaved = !AtomicFile::Replace(store.file, Serialize(store), error);
    if (store.unsaved) Log::Error("PlayerPrefs: could not save {}: {}", store.file.string(), error);
}

void AfterChange(Store& store, bool changed) {
    if (changed || store.unsaved) Save(store);
}

bool CheckKey(std::string_view call, std::string_view key) {
    if (IsUtf8(key)) return true;
    Log::Error("PlayerPrefs: {} ignored: the key is not valid UTF-8", call);
    return false;
}

// --- Loading ------------------------------------------------------------------------------------------

enum class ReadResult { Missing, Read, Failed };

ReadResult ReadWhole(const fs::path& file, std::string& bytes, std::string& problem) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        problem = fmt::format("could not be opened: {}", ErrnoText(errno));
        return ReadResult::Failed;
    }
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            problem = fmt::format("could not be read: {}", ErrnoText(errno));
            ::close(fd);
            return ReadResult::Failed;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return ReadResult::Read;
}

// Gives back the problem that makes the document unusable as a whole, or an empty string.
std::string ShapeProblem(const Json& doc) {
    if (!doc.is_object()) return fmt::format("is not a JSON object but a {}", doc.type_name());
    for (const char* member : {"ints", "floats", "strings"}) {
        const auto it = doc.find(member);
        if (it != doc.end() && !it->is_object()) {
            return fmt::format("has \"{}\" as a {} instead of an object", member, it->type_name());
        }
    }
    return {};
}

std::optional<int> ToInt(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            return static_cast<int>(v);
        }
    }
    return std::nullopt;
}

std::optional<float> ToFloat(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    return Narrow(value.get<double>());
}

std::optional<std::string> ToString(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

template <class Value, class Convert>
void LoadSection(Store& store, const Json& doc, const char* member, std::string_view wanted, Map<Value>& into,
                 Convert convert) {
    const auto section = doc.find(member);
    if (section == doc.end()) return;
    for (const auto& [key, value] : section->items()) {
        const std::optional<Value> converted = convert(value);
        if (!converted) {
            Log::Error("PlayerPrefs: {}: skipped \"{}\" in \"{}\": {} is not {}", store.file.string(), key,
                       member, value.dump(), wanted);
        } else if (store.ints.contains(key) || store.floats.contains(key) || store.strings.contains(key)) {
            Log::Error("PlayerPrefs: {}: skipped \"{}\" in \"{}\": the key already holds a value",
                       store.file.string(), key, member);
        } else {
            into.emplace(key, *converted);
        }
    }
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
    return std::string(text, length);
}

// Keeps a file that could not be loaded beside the new one, under a name nothing else uses, so the values
// in it can still be recovered by hand.
void SetAside(Store& store, std::string_view problem) {
    const std::string base = store.file.string() + ".corrupt-" + UtcStamp();
    fs::path aside = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = fmt::format("{}-{}", base, n);

    fs::rename(store.file, aside, ec);
    if (!ec) {
        Log::Error("PlayerPrefs: {} {}; kept it as {} and started empty", store.file.string(), problem,
                   aside.string());
        return;
    }
    // Saving now would overwrite the only copy of the old values.
    Log::Error(
        "PlayerPrefs: {} {}; could not set it aside ({}), so it is left in place and changes are not saved",
        store.file.string(), problem, ec.message());
    store.file.clear();
}

void Load(Store& store) {
    std::string bytes;
    std::string problem;
    switch (ReadWhole(store.file, bytes, problem)) {
        case ReadResult::Missing:
            return;
        case ReadResult::Failed:
            SetAside(store, problem);
            return;
        case ReadResult::Read:
            break;
    }
    if (bytes.empty()) {
        SetAside(store, "is empty");
        return;
    }
    Json doc;
    try {
        doc = Json::parse(bytes);
    } catch (const Json::parse_error& error) {
        SetAside(store, fmt::format("is not valid JSON ({})", error.what()));
        return;
    }
    if (problem = ShapeProblem(doc); !problem.empty()) {
        SetAside(store, problem);
        return;
    }
    LoadSection(store, doc, "ints", "an int", store.ints, ToInt);
    LoadSection(store, doc, "floats", "a finite float", store.floats, ToFloat);
    LoadSection(store, doc, "strings", "a string", store.strings, ToString);
}

}  // namespace

void PlayerPrefs::Open(const fs::path& dataDir) {
    Close();
    Store& store = TheStore();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) Log::Error("PlayerPrefs: could not create {}: {}", dataDir.string(), ec.message());
    store.file = dataDir / "prefs.json";
    Load(store);
}

void PlayerPrefs::OpenInMemory() {
    Close();
}

bool PlayerPrefs::Close() {
    Store& store = TheStore();
    if (store.unsaved) Save(store);
    const bool saved = !store.unsaved;
    store = Store{};
    return saved;
}

bool PlayerPrefs::IsSaved() {
    return !TheStore().unsaved;
}

fs::path PlayerPrefs::FilePath() {
    return TheStore().file;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const auto& map = TheStore().ints;
    const auto it = map.find(key);
    return it == map.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    if (!CheckKey("SetInt", key)) return;
    Store& store = TheStore();
    bool changed = Put(store.ints, key, value);
    changed |= Erase(store.floats, key);
    changed |= Erase(store.strings, key);
    AfterChange(store, changed);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const auto& map = TheStore().floats;
    const auto it = map.find(key);
    return it == map.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (!CheckKey("SetFloat", key)) return;
    if (!std::isfinite(value)) {
        Log::Error("PlayerPrefs: SetFloat(\"{}\", {}) ignored: only finite floats can be stored", key, value);
        return;
    }
    Store& store = TheStore();
    bool changed = Put(store.floats, key, value);
    changed |= Erase(store.ints, key);
    changed |= Erase(store.strings, key);
    AfterChange(store, changed);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const auto& map = TheStore().strings;
    const auto it = map.find(key);
    return it == map.end() ? std::string(defaultValue) : it->second;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    if (!CheckKey("SetString", key)) return;
    if (!IsUtf8(value)) {
        Log::Error("PlayerPrefs: SetString(\"{}\") ignored: the value is not valid UTF-8", key);
        return;
    }
    Store& store = TheStore();
    bool changed = Put(store.strings, key, value);
    changed |= Erase(store.ints, key);
    changed |= Erase(store.floats, key);
    AfterChange(store, changed);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    const Store& store = TheStore();
    return store.ints.contains(key) || store.floats.contains(key) || store.strings.contains(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = TheStore();
    bool changed = Erase(store.ints, key);
    changed |= Erase(store.floats, key);
    changed |= Erase(store.strings, key);
    AfterChange(store, changed);
}

void PlayerPrefs::DeleteAll() {
    Store& store = TheStore();
    const bool changed = !store.ints.empty() || !store.floats.empty() || !store.strings.empty();
    store.ints.clear();
    store.floats.clear();
    store.strings.clear();
    AfterChange(store, changed);
}

}  // namespace Platform
