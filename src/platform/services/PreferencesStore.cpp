#include "platform/services/PreferencesStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/compat/BitCast.h"
#include "platform/compat/FromChars.h"
#include "platform/data/Json.h"
#include "platform/data/RegularFile.h"
#include "platform/data/Utf8.h"
#include "platform/loop/Log.h"
#include "platform/services/AtomicFile.h"

namespace Platform {

namespace fs = std::filesystem;
using SortedJson = nlohmann::json;

namespace {

// Load accepts a file only if it has at least one of these members and each one present is an
// object.
constexpr const char* kSections[] = {"ints", "floats", "strings"};
constexpr const char* kUnreadable = "unreadable";
constexpr const char* kNotUtf8 = "not valid UTF-8";

// --- Floats ---------------------------------------------------------------------------------------------

// Doubles just past FLT_MAX still round to it; from this bound on they would become infinity.
constexpr double kFloatOverflow = 0x1.ffffffp127;

// Gives nothing for NaN, infinities and values that would round to infinity. The shortest text of
// the largest float, 3.4028235e+38, parses to a double slightly above that float, so it has to be
// accepted here for the largest float to survive a save and load.
std::optional<float> Narrow(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= kFloatOverflow) return std::nullopt;
    constexpr float kMax = std::numeric_limits<float>::max();
    // Clamped by hand, since casting a double beyond the float range is undefined behaviour.
    if (std::fabs(value) > kMax) return std::signbit(value) ? -kMax : kMax;
    return static_cast<float>(value);
}

// Compares bit patterns because == calls 0.0 and -0.0 equal, which would lose the sign when a
// value is replaced or written.
bool SameBits(float a, float b) {
    return Platform::BitCast<std::uint32_t>(a) == Platform::BitCast<std::uint32_t>(b);
}

// The shortest decimal that reads back as the same float keeps the file readable ("0.1", not
// "0.10000000149011612"); the exact widening is the fallback that always round-trips.
double Widen(float value) {
    const std::string shortest = fmt::format("{}", value);
    double parsed = 0;
    const char* end = shortest.data() + shortest.size();
    const auto [stop, code] = Platform::FromChars(shortest.data(), end, parsed);
    if (code == std::errc() && stop == end) {
        // The short form is used only if it narrows back to the same bits: 0.1f prints as "0.1",
        // parses to the double 0.1 and narrows to 0.1f again, so 0.1 goes to the file.
        if (const auto back = Narrow(parsed); back && SameBits(*back, value)) return parsed;
    }
    return static_cast<double>(value);
}

// --- Entries --------------------------------------------------------------------------------------------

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

std::optional<std::string> ToString(Json& value) {
    if (!value.is_string()) return std::nullopt;
    return std::move(value.get_ref<std::string&>());
}

// Equality as Put needs it: floats by their bits, so that setting -0.0 over 0.0 counts as a change
// and is saved.
template <class A, class B>
bool Same(const A& a, const B& b) {
    if constexpr (std::is_same_v<A, float>) {
        return SameBits(a, b);
    } else {
        return a == b;
    }
}

template <class Map, class Given>
bool Put(Map& map, std::string_view key, const Given& value) {
    if (auto it = map.find(key); it != map.end()) {
        if (Same(it->second, value)) return false;
        it->second = typename Map::mapped_type(value);
        return true;
    }
    map.insert(std::string(key), typename Map::mapped_type(value));
    return true;
}

// Returns whether there was something to remove; the setters use it to clear the key from the maps
// of the other types.
template <class Map>
bool Erase(Map& map, std::string_view key) {
    auto it = map.find(key);
    if (it == map.end()) return false;
    map.erase(it);
    return true;
}

// Only the setters need this check. Since no such key gets into the maps, a lookup or delete with
// one simply finds nothing.
bool CheckKey(std::string_view call, std::string_view key) {
    if (IsUtf8(key)) return true;
    Log::Error("PlayerPrefs: {} ignored: the key is not valid UTF-8", call);
    return false;
}

// --- Bytes that are not UTF-8 ---------------------------------------------------------------------------
//
// The JSON reader refuses a file with a byte that is not UTF-8, which would cost every entry for the sake of
// one. So before reading, each such byte b inside a string is written as the escape of U+10FF00 + b (private
// use, never written by the store): the file reads, and an entry holding one of these marks is kept aside
// with its bytes given back.

constexpr std::uint32_t kMarkBase = 0x10FF00;

std::string MarkBytesThatAreNotUtf8(std::string_view text, std::size_t& marked) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    bool inString = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (!inString || c == '"') {
            // A quote reached here really opens or closes a string, because an escaped one is
            // consumed together with its backslash below.
            inString = inString ? false : c == '"';
            out += c;
            ++i;
        } else if (c == '\\') {
            // The escaped character goes as it is, even a byte that is not UTF-8: the reader must refuse that
            // escape, where a mark would turn the backslash into one of its own.
            out += c;
            ++i;
            // The bounds check covers a file cut off right after a backslash.
            if (i < text.size()) out += text[i++];
        } else if (const std::size_t length = Utf8SequenceLength(text, i); length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // U+10FF00 + b as a surrogate pair: \udbff\udf00 + b.
            out += fmt::format("\\udbff\\udf{:02x}", static_cast<unsigned char>(c));
            ++marked;
            ++i;
        }
    }
    return out;
}

// The marked byte when text[i..] holds a mark, else nothing.
std::optional<char> MarkAt(std::string_view text, std::size_t i) {
    if (i + 4 > text.size()) return std::nullopt;
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    // Marks take four UTF-8 bytes. Only bytes from 0x80 up can be invalid UTF-8, so marks lie in
    // U+10FF80 to U+10FFFF, which encode as F4 8F followed by BE or BF and one continuation byte.
    if (b(0) != 0xF4 || b(1) != 0x8F || (b(2) != 0xBE && b(2) != 0xBF) || (b(3) & 0xC0) != 0x80) {
        return std::nullopt;
    }
    // Rebuilds the code point from its low twelve bits: F4 8F BF A9 gives 0x10F000 + 0xFC0 + 0x29
    // = 0x10FFE9, and subtracting the base leaves the byte 0xE9.
    const std::uint32_t point = 0x100000u | 0xF000u | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
    return static_cast<char>(point - kMarkBase);
}

// Stepping one byte at a time cannot count a mark twice, since F4 occurs only as the first byte of
// a sequence.
std::size_t CountMarks(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) count += MarkAt(text, i) ? 1 : 0;
    return count;
}

// Undoes the marking: each four-byte mark shrinks to its single original byte. The result may be
// invalid UTF-8, so it has to go through EscapeBytes before it is put into JSON.
std::string RestoreBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const auto byte = MarkAt(text, i)) {
            out += *byte;
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Marks in a value's keys and strings; values nest no deeper than the reader allows.
std::size_t CountMarksIn(const Json& value) {
    if (value.is_string()) return CountMarks(value.get_ref<const std::string&>());
    std::size_t count = 0;
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) count += CountMarks(key) + CountMarksIn(member);
    } else if (value.is_array()) {
        for (const auto& element : value) count += CountMarksIn(element);
    }
    return count;
}

// Every key and string in the escaped form of the recovery data (see PlayerPrefs.h).
SortedJson Escaped(const SortedJson& value) {
    // Bytes are restored before escaping; otherwise the mark, being a valid character, would be
    // stored in place of the byte it represents.
    if (value.is_string()) return EscapeBytes(RestoreBytes(value.get_ref<const std::string&>()));
    if (value.is_array()) {
        SortedJson out = SortedJson::array();
        for (const auto& element : value) out.push_back(Escaped(element));
        return out;
    }
    if (value.is_object()) {
        SortedJson out = SortedJson::object();
        for (const auto& [key, member] : value.items()) out[EscapeBytes(RestoreBytes(key))] = Escaped(member);
        return out;
    }
    return value;
}

class Recovery {
public:
    explicit Recovery(bool marked) : _marked(marked) {}

    bool Damaged(std::string_view text) const { return _marked && CountMarks(text) > 0; }
    bool DamagedValue(const Json& value) const { return _marked && CountMarksIn(value) > 0; }

    // One entry of a section, as it was in the file.
    SortedJson Entry(std::string_view section, const std::string& key, const Json& read,
                     std::string_view problem) const {
        const bool escaped = Damaged(key) || DamagedValue(read);
        const SortedJson value(read);
        SortedJson record = {{"section", section},
                             {"key", escaped ? EscapeBytes(RestoreBytes(key)) : key},
                             {"value", escaped ? Escaped(value) : value},
                             {"problem", problem}};
        if (escaped) record["escaped"] = true;
        return record;
    }

    // A top-level member that cannot be kept where it was.
    SortedJson Member(const std::string& name, const Json& read, std::string_view problem) const {
        const bool escaped = Damaged(name) || DamagedValue(read);
        const SortedJson value(read);
        SortedJson record = {{"member", escaped ? EscapeBytes(RestoreBytes(name)) : name},
                             {"value", escaped ? Escaped(value) : value},
                             {"problem", problem}};
        if (escaped) record["escaped"] = true;
        return record;
    }

    // A key as it can be shown in a log line.
    std::string Shown(const std::string& key) const {
        return Damaged(key) ? EscapeBytes(RestoreBytes(key)) : key;
    }

private:
    bool _marked;
};

// --- Writing --------------------------------------------------------------------------------------------

// Written as the library's dump() writes a string. Plain ASCII, nearly every key and value, is escaped
// here without building a JSON value for it; anything else goes through the library.
void AppendQuoted(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::size_t start = out.size();
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            out.resize(start);
            out += SortedJson(text).dump();
            return;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

template <class Map, class WriteValue>
void AppendSection(std::string& out, const char* name, const Map& map, WriteValue write) {
    out += "  \"";
    out += name;
    out += "\": ";
    // An empty section is still written, as {}, so a store with no values produces a file that
    // Load recognises rather than sets aside.
    if (map.empty()) {
        out += "{}";
        return;
    }
    out += "{\n";
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out += ",\n";
        first = false;
        out += "    ";
        AppendQuoted(out, key);
        out += ": ";
        write(out, value);
    }
    out += "\n  }";
}

// Laid out as the whole document's dump(2) would, one level in.
void AppendMember(std::string& out, const std::string& name, const SortedJson& value) {
    out += ",\n  ";
    AppendQuoted(out, name);
    out += ": ";
    // Every line break in the dump is layout, because those inside strings come out as \n escapes.
    // Adding two spaces after each one therefore shifts the indentation without altering any text.
    for (const char c : value.dump(2)) {
        out += c;
        if (c == '\n') out += "  ";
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

// An object's members in the order of their names, which a file we wrote already has: the store holds
// and writes every key sorted, and loads in the same order whatever order a hand-edited file took.
std::vector<Json::object_t::value_type*> ByName(Json::object_t& members) {
    std::vector<Json::object_t::value_type*> sorted;
    sorted.reserve(members.size());
    for (auto& member : members) sorted.push_back(&member);
    const auto byName = [](const auto* a, const auto* b) { return a->first < b->first; };
    if (!std::is_sorted(sorted.begin(), sorted.end(), byName))
        std::sort(sorted.begin(), sorted.end(), byName);
    return sorted;
}

// Puts the place in the document before the problem when the error has one.
std::string Describe(const DataError& error) {
    return error.jsonPath().empty() ? error.problem() : error.jsonPath() + ": " + error.problem();
}

}  // namespace

// --- The store ------------------------------------------------------------------------------------------

PreferencesStore::PreferencesStore() = default;

// Closing may write a file and build strings, and an exception leaving a destructor would end the
// program, so it is caught and logged here.
PreferencesStore::~PreferencesStore() {
    try {
        Close();
    } catch (const std::exception& e) {
        Log::Error("PlayerPrefs: closing {} failed: {}", _file.string(), e.what());
    }
}

void PreferencesStore::Open(const fs::path& dataDir) {
    // Must come before _file changes: it may still have to save pending values to the previous
    // file, and Load expects empty maps.
    Close();
    // Set before anything can fail, so that a Refuse below or inside Load has the last word on the
    // mode.
    _mode = Mode::Saving;
    _file = dataDir / "prefs.json";
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Refuse(fmt::format("{} cannot be reached: creating {} failed: {}", _file.string(), dataDir.string(),
                           ec.message()));
        return;
    }
    std::string error;
    const int removed = AtomicFile::RemoveStaleTemporaries(_file, error);
    if (removed > 0) {
        Log::Info("PlayerPrefs: removed {} temporary file(s) left in {} by an interrupted save", removed,
                  dataDir.string());
    }
    // Leftover temporary files do not stop the store from working, so a failure to remove them is
    // only logged and loading goes on.
    if (!error.empty()) Log::Error("PlayerPrefs: {}", error);
    Load();
}

void PreferencesStore::OpenInMemory() {
    // Close already leaves an empty store in Memory mode, which is all that is needed.
    Close();
}

bool PreferencesStore::Close() {
    if (_mode == Mode::Saving && _unsaved) Save();
    // Read before the mode is reset, because a store in Memory mode always reports itself as saved
    // and would hide a failed retry.
    const bool saved = IsSaved();
    _mode = Mode::Memory;
    _file.clear();
    _unsaved = false;
    _ints.clear();
    _floats.clear();
    _strings.clear();
    _others = SortedJson::object();
    _unreadable = SortedJson::array();
    return saved;
}

// A refusing store answers false even when nothing has been changed, since its values cannot reach
// the file.
bool PreferencesStore::IsSaved() const {
    switch (_mode) {
        case Mode::Memory:
            return true;
        case Mode::Saving:
            return !_unsaved;
        case Mode::Refusing:
            return false;
    }
    return false;
}

// A refusing store still holds the path in _file for its messages, but it is not given out because
// nothing will be written there.
fs::path PreferencesStore::FilePath() const {
    return _mode == Mode::Saving ? _file : fs::path();
}

std::size_t PreferencesStore::UnreadableCount() const {
    return _unreadable.size();
}

// The mode lasts until the next Close. Save then returns early, so the file on disk keeps its
// content while the maps go on working.
void PreferencesStore::Refuse(std::string_view problem) {
    _mode = Mode::Refusing;
    Log::Error("PlayerPrefs: {}; changes stay in memory and are not saved", problem);
}

// Keeps a file that could not be loaded beside the new one, under a name nothing else uses, so the values
// in it can still be recovered by hand.
void PreferencesStore::SetAside(std::string_view problem) {
    const std::string base = _file.string() + ".corrupt-" + UtcStamp();
    fs::path aside = base;
    std::error_code ec;
    // Tries the plain name, then -1, -2 and so on, because a rename would replace an existing
    // file. symlink_status looks at the link itself, so a dangling link also counts as taken. If
    // the status cannot be read the loop ends and the rename reports the trouble.
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = fmt::format("{}-{}", base, n);

    fs::rename(_file, aside, ec);
    if (!ec) {
        // The mode stays Saving here, so the next change creates a new file under the original
        // name.
        Log::Error("PlayerPrefs: {} {}; kept it as {} and started empty", _file.string(), problem,
                   aside.string());
        return;
    }
    // Saving now would overwrite the only copy of the old values.
    Refuse(fmt::format("{} {}; could not set it aside ({}), so it is left in place", _file.string(), problem,
                       ec.message()));
}

void PreferencesStore::Load() {
    std::string bytes;
    std::string error;
    // A FIFO or device named prefs.json must not hang the start or be read without end.
    switch (ReadRegularFile(_file, bytes, error)) {
        case FileRead::Missing:
            return;
        case FileRead::Failed:
            Refuse(fmt::format("{} {}; it is left as it is", _file.string(), error));
            return;
        case FileRead::Read:
            break;
    }
    if (bytes.empty()) {
        SetAside("is empty");
        return;
    }

    std::size_t marked = 0;
    const std::string markedText = IsUtf8(bytes) ? std::string() : MarkBytesThatAreNotUtf8(bytes, marked);
    // Read in the file's order, each object a flat list: the large sections cost no tree node per key.
    Json doc;
    try {
        doc = ParseJson<Json>(marked > 0 ? markedText : bytes, _file.string());
    } catch (const DataError& e) {
        std::string problem = Describe(e);
        if (marked > 0) {
            // Where the file itself goes wrong, not the marked copy.
            try {
                (void)ParseJson<Json>(bytes, _file.string());
            } catch (const DataError& original) {
                problem = Describe(original);
            }
        }
        SetAside(fmt::format("is not readable JSON ({})", problem));
        return;
    }
    if (marked > 0 && CountMarksIn(doc) > marked) {
        SetAside("is not valid UTF-8 and holds the characters that would mark such bytes");
        return;
    }

    if (!doc.is_object()) {
        SetAside(fmt::format("is not a JSON object but a {}", doc.type_name()));
        return;
    }
    bool anySection = false;
    for (const char* section : kSections) {
        const auto it = doc.find(section);
        if (it == doc.end()) continue;
        if (!it->is_object()) {
            SetAside(fmt::format("has \"{}\" as a {} instead of an object", section, it->type_name()));
            return;
        }
        anySection = true;
    }
    if (!anySection) {
        SetAside("has none of the members \"ints\", \"floats\" and \"strings\"");
        return;
    }

    const Recovery recovery(marked > 0);
    const auto keep = [&](SortedJson record, std::string_view what, std::string_view problem) {
        Log::Error("PlayerPrefs: {}: {} {}; kept it under \"{}\"", _file.string(), what, problem,
                   kUnreadable);
        _unreadable.push_back(std::move(record));
    };

    // What earlier loads kept comes first, so the records stay oldest first.
    if (const auto it = doc.find(kUnreadable); it != doc.end()) {
        if (it->is_array() && !recovery.DamagedValue(*it)) {
            _unreadable = SortedJson(*it);
        } else {
            const char* problem = it->is_array() ? kNotUtf8 : "not an array";
            keep(recovery.Member(kUnreadable, *it, problem), "the member \"unreadable\" is", problem);
        }
    }

    // The sections load in this order, so a key can already be held only by those loaded before. Both the
    // section being read and the ones loaded are sorted, so one pass down each answers every key in turn
    // (a search per key made a large file load more than four times as slowly as one a quarter its size).
    const auto heldBefore = [](const auto& loaded) {
        return [&loaded, it = loaded.begin()](const std::string& key) mutable {
            while (it != loaded.end() && it->first < key) ++it;
            return it != loaded.end() && it->first == key;
        };
    };
    const auto loadSection = [&](const char* section, std::string_view wanted, auto& into, auto convert) {
        auto inInts = heldBefore(_ints);
        auto inFloats = heldBefore(_floats);
        const auto held = [&](const std::string& key) {
            if (&into == static_cast<const void*>(&_ints)) return false;
            if (inInts(key)) return true;
            return &into == static_cast<const void*>(&_strings) && inFloats(key);
        };
        auto& members = doc[section].get_ref<Json::object_t&>();
        into.reserve(members.size());
        for (auto* member : ByName(members)) {
            const std::string& key = member->first;
            Json& value = member->second;
            std::string problem;
            if (recovery.Damaged(key) || recovery.DamagedValue(value)) {
                problem = kNotUtf8;
            } else if (held(key)) {
                problem = "the key already holds a value";
            } else if (auto converted = convert(value)) {
                into.append(key, std::move(*converted));
                continue;
            } else {
                problem = fmt::format("not {}", wanted);
            }
            keep(recovery.Entry(section, key, value, problem),
                 fmt::format("\"{}\" in \"{}\" is", recovery.Shown(key), section), problem);
        }
    };
    if (doc.contains("ints")) loadSection("ints", "an int", _ints, ToInt);
    if (doc.contains("floats")) loadSection("floats", "a finite float", _floats, ToFloat);
    if (doc.contains("strings")) loadSection("strings", "a string", _strings, ToString);

    for (auto* member : ByName(doc.get_ref<Json::object_t&>())) {
        const std::string& name = member->first;
        Json& value = member->second;
        if (name == "ints" || name == "floats" || name == "strings" || name == kUnreadable) continue;
        if (recovery.Damaged(name) || recovery.DamagedValue(value)) {
            keep(recovery.Member(name, value, kNotUtf8),
                 fmt::format("the member \"{}\" is", recovery.Shown(name)), kNotUtf8);
        } else {
            _others.emplace(name, SortedJson(std::move(value)));
        }
    }
}

// Builds the text by hand to fix the order: the three sections, then the foreign members, then
// "unreadable" if it has records.
std::string PreferencesStore::Serialize() const {
    std::string out = "{\n";
    AppendSection(out, "ints", _ints, [](std::string& o, int v) { o += std::to_string(v); });
    out += ",\n";
    // Widen picks the double so that dump prints a short number, such as 0.1 for 0.1f.
    AppendSection(out, "floats", _floats, [](std::string& o, float v) { o += SortedJson(Widen(v)).dump(); });
    out += ",\n";
    AppendSection(out, "strings", _strings, [](std::string& o, const std::string& v) { AppendQuoted(o, v); });
    for (const auto& [name, value] : _others.items()) AppendMember(out, name, value);
    if (!_unreadable.empty()) AppendMember(out, kUnreadable, _unreadable);
    out += "\n}\n";
    return out;
}

// Writes the complete document each time. A failure leaves _unsaved set, and that flag is what
// makes AfterChange and Close try again.
void PreferencesStore::Save() {
    if (_mode != Mode::Saving) return;
    std::string error;
    _unsaved = !AtomicFile::Replace(_file, Serialize(), error);
    if (_unsaved) Log::Error("PlayerPrefs: could not save {}: {}", _file.string(), error);
}

void PreferencesStore::AfterChange(bool changed) {
    // After a failed save even a call that changes nothing retries the write; otherwise unchanged
    // values cost no file access.
    if (changed || _unsaved) Save();
}

// Looks only in the int map, so a float stored under the key is not converted and the default is
// returned.
int PreferencesStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = _ints.find(key);
    return it == _ints.end() ? defaultValue : it->second;
}

void PreferencesStore::SetInt(std::string_view key, int value) {
    if (!CheckKey("SetInt", key)) return;
    // The |= form runs every Erase, where || would skip them once Put reports a change and leave
    // the key in two maps. With "level" holding 0.5, SetInt("level", 3) adds the int, erases the
    // float and then saves once.
    bool changed = Put(_ints, key, value);
    changed |= Erase(_floats, key);
    changed |= Erase(_strings, key);
    AfterChange(changed);
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = _floats.find(key);
    return it == _floats.end() ? defaultValue : it->second;
}

void PreferencesStore::SetFloat(std::string_view key, float value) {
    if (!CheckKey("SetFloat", key)) return;
    // Rejected before any map is touched, so an earlier value of any type survives.
    if (!std::isfinite(value)) {
        Log::Error("PlayerPrefs: SetFloat(\"{}\", {}) ignored: only finite floats can be stored", key, value);
        return;
    }
    bool changed = Put(_floats, key, value);
    changed |= Erase(_ints, key);
    changed |= Erase(_strings, key);
    AfterChange(changed);
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = _strings.find(key);
    return it == _strings.end() ? std::string(defaultValue) : it->second;
}

bool PreferencesStore::PutString(std::string_view key, std::string_view value) {
    if (!CheckKey("SetString", key)) return false;
    if (!IsUtf8(value)) {
        Log::Error("PlayerPrefs: SetString(\"{}\") ignored: the value is not valid UTF-8", key);
        return false;
    }
    bool changed = Put(_strings, key, value);
    changed |= Erase(_ints, key);
    changed |= Erase(_floats, key);
    return changed;
}

void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    AfterChange(PutString(key, value));
}

void PreferencesStore::SetStrings(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
    bool changed = false;
    for (const auto& [key, value] : pairs) changed |= PutString(key, value);
    AfterChange(changed);
}

// Load also relies on this to detect a key that an earlier section has already filled.
bool PreferencesStore::HasKey(std::string_view key) const {
    return _ints.contains(key) || _floats.contains(key) || _strings.contains(key);
}

// For a missing key all three erasures report false, so nothing is written unless an earlier save
// is still pending.
void PreferencesStore::DeleteKey(std::string_view key) {
    bool changed = Erase(_ints, key);
    changed |= Erase(_floats, key);
    changed |= Erase(_strings, key);
    AfterChange(changed);
}

void PreferencesStore::DeleteAll() {
    // Must be worked out before the maps are cleared. Foreign members and unreadable records are
    // left alone and are written again by the save.
    const bool changed = !_ints.empty() || !_floats.empty() || !_strings.empty();
    _ints.clear();
    _floats.clear();
    _strings.clear();
    AfterChange(changed);
}

}  // namespace Platform
