#include "progression/Progression.h"

#include "platform/data/JsonUtility.h"
#include "platform/loop/Log.h"
#include "platform/services/PlayerPrefs.h"

namespace Hypercasual::Template::GameplaySystem {

using namespace Platform;

Progression::Progression() {
    if (!PlayerPrefs::HasKey(kSaveKey)) {
        Log::Info("Progression - No savefile found, created new");
        return;
    }
    const std::string text = PlayerPrefs::GetString(kSaveKey);
    try {
        JsonUtility::FromJsonOverwrite(text, *this, kSaveKey);
    } catch (const DataError& e) {
        // Never destroy a record we cannot read: keep it aside and play on with a new one.
        *this = Progression(NewRecord{});
        PlayerPrefs::SetString(kUnreadableKey, text);
        Log::Error("Progression - Savefile is unreadable ({}); kept it as \"{}\" and created new", e.what(),
                   kUnreadableKey);
        return;
    }
    Log::Info("Progression - Savefile found, loaded");
}

void Progression::Save() {
    PlayerPrefs::SetString(kSaveKey, JsonUtility::ToJson(*this));
    Log::Info("Progression - Save completed");
}

void Progression::Reflect(Platform::Fields& f) {
    f("_level", _level)("_levelListedIndex", _levelListedIndex)("_money", _money)("_skipAds", _skipAds)(
        "_ratedGame", _ratedGame);
}

}  // namespace Hypercasual::Template::GameplaySystem
