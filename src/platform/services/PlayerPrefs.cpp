/*
 * Forwards each preference call to a `PreferencesStore` picked at the moment of the call: the
 * current engine's, or the stand-by one when no engine is current. The values live in that store;
 * the only state here is the stand-by slot, which an engine empties through `TakeStandbyStore` and
 * refills through `ReturnStore`.
 */
#include "platform/services/PlayerPrefs.h"

#include <utility>

#include "platform/loop/Engine.h"
#include "platform/services/PreferencesStore.h"

namespace Platform {

namespace {

// Never destroyed: a store closing during static destruction could log through a log already gone.
std::unique_ptr<PreferencesStore>& Standby() {
    // Made on the first call. The outer pointer keeps the slot's address fixed while the store
    // inside it is swapped.
    static auto* store = new std::unique_ptr<PreferencesStore>(std::make_unique<PreferencesStore>());
    return *store;
}

// Don't keep the result: it refers to another store once an engine starts or goes.
PreferencesStore& Store() {
    return Engine::HasCurrent() ? Engine::Current().prefs() : *Standby();
}

}  // namespace

std::unique_ptr<PreferencesStore> PlayerPrefs::TakeStandbyStore() {
    // The slot must never be left null, since `Store()` dereferences it unchecked.
    return std::exchange(Standby(), std::make_unique<PreferencesStore>());
}

void PlayerPrefs::ReturnStore(std::unique_ptr<PreferencesStore> store) {
    // A null store is ignored for that same reason. Otherwise the assignment destroys the previous
    // stand-by store, whose destructor closes it and so retries a failed save.
    if (store) Standby() = std::move(store);
}

void PlayerPrefs::Open(const std::filesystem::path& dataDir) {
    Store().Open(dataDir);
}

void PlayerPrefs::OpenInMemory() {
    Store().OpenInMemory();
}

bool PlayerPrefs::Close() {
    return Store().Close();
}

bool PlayerPrefs::IsSaved() {
    return Store().IsSaved();
}

std::filesystem::path PlayerPrefs::FilePath() {
    return Store().FilePath();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}

void PlayerPrefs::SetStrings(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
    Store().SetStrings(pairs);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}

}  // namespace Platform
