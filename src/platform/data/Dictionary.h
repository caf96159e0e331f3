#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/data/Fields.h"

namespace Platform {

/// An authored map that keeps the order in which its entries were written. Authored as a JSON object;
/// keys are strings.
template <class V>
class Dictionary {
public:
    using Entry = std::pair<std::string, V>;

    /// The value under `key`, or null.
    const V* Find(std::string_view key) const {
        for (const auto& e : _entries) {
            if (e.first == key) return &e.second;
        }
        return nullptr;
    }
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    /// The values in authored order.
    std::vector<V> Values() const {
        std::vector<V> out;
        out.reserve(_entries.size());
        for (const auto& e : _entries) out.push_back(e.second);
        return out;
    }
    const std::vector<Entry>& Entries() const { return _entries; }
    std::size_t Count() const { return _entries.size(); }
    /// Adds or replaces, keeping the first position of the key.
    void Set(std::string key, V value) {
        for (auto& e : _entries) {
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        }
        _entries.emplace_back(std::move(key), std::move(value));
    }
    void Clear() { _entries.clear(); }

private:
    std::vector<Entry> _entries;
};

template <class V>
struct Codec<Dictionary<V>> {
    static void Read(const Json& j, Dictionary<V>& v, ReadContext& c) {
        if (!j.is_object()) c.Fail("expected an object of entries, found " + DescribeJsonType(j));
        v.Clear();
        const std::string base = c.path;
        for (auto it = j.begin(); it != j.end(); ++it) {
            c.path = JoinPath(base, it.key());
            V value{};
            Codec<V>::Read(it.value(), value, c);
            v.Set(it.key(), std::move(value));
        }
        c.path = base;
    }
    static Json Write(const Dictionary<V>& v) {
        Json out = Json::object();
        for (const auto& e : v.Entries()) out[e.first] = Codec<V>::Write(e.second);
        return out;
    }
};

}  // namespace Platform
