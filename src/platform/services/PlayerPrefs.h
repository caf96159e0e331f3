#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

/// The game's preferences: small named int, float and string values kept across runs.
///
/// A key holds one value of one type; setting it with another type replaces it, and reading it with the wrong
/// type gives the default. Once opened on a folder, every change is saved at once to <folder>/prefs.json by
/// an atomic replace, so a crash, kill or full disk leaves either the previous file or the new one. A failed
/// save is logged, the value still changes in memory, and the next change saves again. Until Open or
/// OpenInMemory, and after Close, the store is empty and kept in memory only. Keys that are not valid UTF-8
/// have no JSON form: setting them is logged and ignored.
///
/// Main thread only: the store is not synchronised.
class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    /// Loads <dataDir>/prefs.json (creating dataDir if missing) and saves every later change there. A missing
    /// file is an empty store. A file that is empty, unreadable, not JSON or not of the expected shape is
    /// logged, renamed aside to "prefs.json.corrupt-<UTC time>[-n]" and the store starts empty; single
    /// entries of the wrong type are logged and skipped. Closes any store that was open.
    static void Open(const std::filesystem::path& dataDir);

    /// Starts an empty store that is never saved (tests, tools). Closes any store that was open.
    static void OpenInMemory();

    /// Retries a save that failed at the last change, then empties the store and detaches it from its file.
    /// Gives whether every value reached the file (always true for a store in memory).
    static bool Close();

    /// Whether every change so far is on disk: false from a failed save until a later one succeeds. Always
    /// true for a store in memory.
    static bool IsSaved();

    /// The file changes are saved to; empty when the store is in memory only.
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

    /// Whether key holds a value of any type.
    static bool HasKey(std::string_view key);
    /// Removes key's value, whatever its type.
    static void DeleteKey(std::string_view key);
    /// Removes every value.
    static void DeleteAll();
};

}  // namespace Platform
