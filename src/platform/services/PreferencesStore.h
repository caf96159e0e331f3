#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform {

/// One store of preferences: named int, float and string values, kept in memory or in <folder>/prefs.json.
/// The engine owns one (`Engine::prefs()`); game code reaches it through `PlayerPrefs`, whose header
/// describes the file, what happens to a file or entry that cannot be read, and the recovery data.
///
/// A store is in one of three states:
/// - in memory: never saved; `IsSaved()` is true. A new store, and one after `OpenInMemory` or `Close`.
/// - saving: opened on a folder; every change is saved at once by an atomic replace. A failed save is
///   logged, the value still changes in memory, `IsSaved()` is false, and the next change (or `Close`)
///   tries again.
/// - refusing: opened on a folder whose file could not be looked at (the folder could not be made, the file
///   could not be read, or an unusable file could not be set aside). It works in memory, never writes, and
///   `IsSaved()` stays false, so the values already on disk are never overwritten by a store that does
///   not hold them.
///
/// Main thread only: the store is not synchronised.
class PreferencesStore {
public:
    PreferencesStore();
    /// Closes the store, so a save that failed is tried once more.
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    /// Closes, then loads <dataDir>/prefs.json (creating dataDir if missing) and saves every later change
    /// there; see `PlayerPrefs::Open`.
    void Open(const std::filesystem::path& dataDir);
    /// Closes, then starts an empty store that is never saved.
    void OpenInMemory();
    /// Retries a save that failed at the last change, then empties the store and keeps it in memory. Gives
    /// `IsSaved()` as it was after the retry.
    bool Close();

    /// Whether every value is on disk as the store holds it (always true in memory, never while refusing).
    bool IsSaved() const;
    /// The file changes are saved to; empty in memory and while refusing.
    std::filesystem::path FilePath() const;
    /// How many entries the file keeps under "unreadable" (carried over and found while loading).
    std::size_t UnreadableCount() const;

    int GetInt(std::string_view key, int defaultValue) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float defaultValue) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    void SetString(std::string_view key, std::string_view value);
    /// Stores every pair as `SetString` does, all in one save: a kill leaves all of them or none on disk.
    /// A pair whose key or value is refused is logged and left out; the others are still stored.
    void SetStrings(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    /// Removes every int, float and string; the recovery data stays.
    void DeleteAll();

private:
    enum class Mode { Memory, Saving, Refusing };
    template <class Value>
    using Map = std::map<std::string, Value, std::less<>>;

    void Load();
    void Refuse(std::string_view problem);
    void SetAside(std::string_view problem);
    void Save();
    void AfterChange(bool changed);
    /// Puts a string in memory; whether anything changed (false when refused).
    bool PutString(std::string_view key, std::string_view value);
    std::string Serialize() const;

    Mode _mode = Mode::Memory;
    std::filesystem::path _file;  // saving: where changes go; refusing: the file left alone
    bool _unsaved = false;        // saving: the last save failed
    Map<int> _ints;
    Map<float> _floats;
    Map<std::string> _strings;
    nlohmann::json _others = nlohmann::json::object();     // members of newer files, written back as read
    nlohmann::json _unreadable = nlohmann::json::array();  // recovery records, oldest first
};

}  // namespace Platform
