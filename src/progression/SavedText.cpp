#include "progression/SavedText.h"

#include "platform/data/Json.h"
#include "platform/services/PlayerPrefs.h"

namespace Hypercasual::Template::GameplaySystem {

using namespace Platform;

std::string UnreadableKeyOf(const std::string& key, int n) {
    return key + ".unreadable." + std::to_string(n);
}

// A key holding another type reads as the default, so two different defaults tell the types apart.
bool HoldsText(const std::string& key) {
    return PlayerPrefs::GetString(key, "") == PlayerPrefs::GetString(key, "-");
}

// Entries the store cannot hold at all (an object, a number among the strings) never reach it: it keeps
// them in its file's "unreadable" records.
std::vector<std::string> EntriesNotText(const std::string& key) {
    std::vector<std::string> found;
    if (PlayerPrefs::GetInt(key, 0) == PlayerPrefs::GetInt(key, 1)) {
        found.push_back(std::to_string(PlayerPrefs::GetInt(key)));
    } else if (PlayerPrefs::GetFloat(key, 0) == PlayerPrefs::GetFloat(key, 1)) {
        found.push_back(Json(PlayerPrefs::GetFloat(key)).dump());
    }
    return found;
}

void KeepUnreadable(const std::string& key, const std::string& text, int kept) {
    const std::string latest = UnreadableKeyOf(key, 1);
    if (PlayerPrefs::HasKey(latest) && PlayerPrefs::GetString(latest) == text) return;
    for (int n = kept; n > 1; --n) {
        const std::string older = UnreadableKeyOf(key, n - 1);
        if (PlayerPrefs::HasKey(older)) PlayerPrefs::SetString(UnreadableKeyOf(key, n), PlayerPrefs::GetString(older));
    }
    PlayerPrefs::SetString(latest, text);
}

}  // namespace Hypercasual::Template::GameplaySystem
