#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // Keys sorted in one array: a file loads by appending in its own order and saves by walking it, where a
    // tree paid an allocation and a rebalance per key. A new key costs a shift, as every change costs a save.
    template <class Value>
    class Map {
    public:
        using Entry = std::pair<std::string, Value>;
        using mapped_type = Value;
        using iterator = typename std::vector<Entry>::iterator;
        using const_iterator = typename std::vector<Entry>::const_iterator;

        iterator begin() { return _entries.begin(); }
        iterator end() { return _entries.end(); }
        const_iterator begin() const { return _entries.begin(); }
        const_iterator end() const { return _entries.end(); }
        bool empty() const { return _entries.empty(); }
        std::size_t size() const { return _entries.size(); }
        void clear() { _entries.clear(); }
        void reserve(std::size_t count) { _entries.reserve(count); }

        const_iterator find(std::string_view key) const { return Find(_entries, key); }
        iterator find(std::string_view key) { return Find(_entries, key); }
        bool contains(std::string_view key) const { return find(key) != end(); }
        void erase(iterator it) { _entries.erase(it); }
        /// Adds a key that is not held yet, in its place.
        void insert(std::string key, Value value) {
            const auto at = LowerBound(_entries, key);
            _entries.emplace(at, std::move(key), std::move(value));
        }
        /// Adds a key that sorts after every key held.
        void append(std::string key, Value value) { _entries.emplace_back(std::move(key), std::move(value)); }
        /// Whether `key` would sort after every key held.
        bool after(std::string_view key) const { return _entries.empty() || _entries.back().first < key; }

    private:
        template <class Entries>
        static auto LowerBound(Entries& entries, std::string_view key) {
            return std::lower_bound(entries.begin(), entries.end(), key,
                                    [](const Entry& entry, std::string_view k) { return entry.first < k; });
        }
        template <class Entries>
        static auto Find(Entries& entries, std::string_view key) {
            const auto it = LowerBound(entries, key);
            return it != entries.end() && it->first == key ? it : entries.end();
        }

        std::vector<Entry> _entries;
    };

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
