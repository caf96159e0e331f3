#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {

class PreferencesStore;

/// The game's preferences: small named int, float and string values kept across runs.
///
/// The store behind these calls belongs to the current engine (`Engine::prefs()`), so a nested engine has
/// its own. While no engine is current the calls reach a stand-by store, which the next engine to be created
/// takes over (values set before the game starts are there when it starts); an empty one takes its place.
/// When an engine goes, its store becomes the stand-by store again, open as it was, so values outlive an
/// engine as they outlive a restart of the game on a device.
///
/// A key holds one value of one type; setting it with another type replaces it, and reading it with the wrong
/// type gives the default. Once opened on a folder, every change is saved at once to <folder>/prefs.json by
/// an atomic replace, so a crash, kill or full disk leaves either the previous file or the new one. A failed
/// save is logged, the value still changes in memory, and the next change saves again. Until Open or
/// OpenInMemory, and after Close, the store is empty and kept in memory only. Keys that are not valid UTF-8
/// have no JSON form: setting them is logged and ignored.
///
/// The file, written with two-space indents:
///
///     {"ints": {"<key>": 3, ...}, "floats": {"<key>": 0.5, ...}, "strings": {"<key>": "text", ...},
///      ...members of newer files, written back as they were read...,
///      "unreadable": [<record>, ...]}
///
/// "unreadable" (only present when not empty) keeps every entry that could not be loaded, so that none is
/// lost: code that knows only the three sections ignores it. Records are added as loads find them and are
/// never removed by the store; remove them by hand once recovered. A record is an object:
///
///     {"section": "ints", "key": "level", "value": 1.5, "problem": "not an int"}
///
/// - "section" and "key": where the entry was; or, for a top-level member that could not stay in place,
///   "member": its name.
/// - "value": the value as it was in the file, whatever its type.
/// - "problem": why it was not loaded: "not an int", "not a finite float", "not a string", "the key already
///   holds a value" (the same key in two sections: the first of ints, floats, strings wins), "not valid
///   UTF-8", or "not an array" (for an "unreadable" member that was not one).
/// - "escaped": true when the key, member name or a string in the value held bytes that are not UTF-8.
///   Then every one of those strings is written escaped: each backslash as "\\", each byte that is not part
///   of well-formed UTF-8 as "\xhh"; `UnescapeBytes` (platform/data/Utf8.h) gives the exact bytes back.
///
/// Main thread only: the store is not synchronised.
class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    /// Loads <dataDir>/prefs.json (creating dataDir if missing) and saves every later change there. Closes
    /// any store that was open. First removes the temporary files an interrupted save left beside it (see
    /// `AtomicFile`).
    /// - A missing file is an empty store.
    /// - A file that is empty, not JSON, not an object, has a section that is not an object, or has none of
    ///   the three sections, is logged, renamed aside to "prefs.json.corrupt-<UTC time>[-n]", and the store
    ///   starts empty. A file whose only fault is bytes that are not UTF-8 inside strings is not: only the
    ///   entries holding them go, to "unreadable".
    /// - Single entries that cannot be loaded are logged and kept under "unreadable".
    /// - A folder that cannot be made, a file that exists but cannot be read (permissions, an I/O error, or
    ///   not a regular file: a FIFO or device there is refused without waiting on it), or an unusable file
    ///   that cannot be set aside, is logged and left as it is: the store works in memory, never writes, and
    ///   `IsSaved()` is false for as long as it is open.
    static void Open(const std::filesystem::path& dataDir);

    /// Starts an empty store that is never saved (tests, tools). Closes any store that was open.
    static void OpenInMemory();

    /// Retries a save that failed at the last change, then empties the store and detaches it from its file.
    /// Gives whether every value reached the file: true for a store in memory, false when the retry failed
    /// or the store was refusing to write (see Open).
    static bool Close();

    /// Whether every change so far is on disk: false from a failed save until a later one succeeds, and for
    /// the whole time a store refuses to write (see Open). Always true for a store in memory.
    static bool IsSaved();

    /// The file changes are saved to; empty when the store is in memory only or refuses to write.
    static std::filesystem::path FilePath();

    /// The int stored under key, or defaultValue when key is missing or holds another type.
    static int GetInt(std::string_view key, int defaultValue = 0);
    /// Stores value under key, replacing a value of any type.
    static void SetInt(std::string_view key, int value);

    /// The float stored under key, or defaultValue when key is missing or holds another type.
    static float GetFloat(std::string_view key, float defaultValue = 0);
    /// Stores value under key, replacing a value of any type; it reads back bit for bit. NaN and infinities
    /// have no JSON form: they are logged and ignored, leaving key as it was.
    static void SetFloat(std::string_view key, float value);

    /// The string stored under key, or defaultValue when key is missing or holds another type.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    /// Stores value under key, replacing a value of any type. Text that is not valid UTF-8 has no JSON form:
    /// it is logged and ignored, leaving key as it was.
    static void SetString(std::string_view key, std::string_view value);
    /// Stores every pair as `SetString` does, in one write of the file: a kill leaves all or none of them.
    static void SetStrings(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs);

    /// Whether key holds a value of any type.
    static bool HasKey(std::string_view key);
    /// Removes key's value, whatever its type.
    static void DeleteKey(std::string_view key);
    /// Removes every value (the records under "unreadable" stay).
    static void DeleteAll();

    /// For the engine's constructor: hands over the stand-by store (see above) and puts an empty one in its
    /// place.
    static std::unique_ptr<PreferencesStore> TakeStandbyStore();
    /// For the engine's destructor: its store becomes the stand-by store (see above); the one there goes.
    static void ReturnStore(std::unique_ptr<PreferencesStore> store);
};

}  // namespace Platform
