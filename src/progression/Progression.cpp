#include "progression/Progression.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/data/JsonUtility.h"
#include "platform/loop/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "progression/SavedText.h"

namespace Hypercasual::Template::GameplaySystem {

using namespace Platform;

namespace {

void KeepUnreadable(const std::string& text) {
    GameplaySystem::KeepUnreadable(Progression::kSaveKey, text, Progression::kUnreadableKept);
}

void ReportUnreadable(const std::string& text, const std::string& problem) {
    KeepUnreadable(text);
    Log::Error("Progression - Savefile is unreadable ({}); kept it as \"{}\" and created new", problem,
               Progression::UnreadableKey(1));
}

int SaturatingAdd(int value, int add) {
    const std::int64_t sum = static_cast<std::int64_t>(value) + add;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void Progression::AddLevels(int count) {
    _level = SaturatingAdd(_level, count);
}

void Progression::AddMoney(int amount) {
    _money = SaturatingAdd(_money, amount);
}

bool Progression::SpendStars(int price) {
    if (price < 0 || price > _money) return false;
    _money -= price;
    return true;
}

std::string Progression::UnreadableKey(int n) {
    return UnreadableKeyOf(kSaveKey, n);
}

Progression::Progression() {
    LoadRecord();
    // After the record: an unreadable record starts a new one, and the best stars stand on their own.
    _bestStars.Load();
}

void Progression::LoadRecord() {
    if (HoldsText(kSaveKey)) {
        Read(PlayerPrefs::GetString(kSaveKey));
        return;
    }
    const std::vector<std::string> entries = EntriesNotText(kSaveKey);
    if (entries.empty()) {
        Log::Info("Progression - No savefile found, created new");
        return;
    }
    for (const std::string& entry : entries) ReportUnreadable(entry, "stored as " + entry + ", not as text");
}

void Progression::Read(const std::string& text) {
    _readText = text;
    std::optional<std::string> problem;
    try {
        JsonUtility::FromJsonOverwrite(text, *this, kSaveKey);
        // The project's reader has accepted the text; it is parsed again only for the members it skipped.
        const Json fields = WriteFields(*this);
        const Json stored = Json::parse(text);
        for (const auto& [name, value] : stored.items()) {
            if (!fields.contains(name)) _otherMembers[name] = value;
        }
    } catch (const DataError& e) {
        problem = e.what();
    } catch (const std::exception& e) {
        // Kept for errors the reader may still let through.
        problem = std::string(kSaveKey) + ": " + e.what();
    }
    if (problem) {
        *this = Progression(NewRecord{});
        ReportUnreadable(text, *problem);
        return;
    }
    // A count below zero was never saved by the game: that member is unreadable and starts from 0, the
    // others load as stored, and the record as it was is kept for recovery.
    std::string negative;
    for (auto [name, field] : {std::pair{"_level", &_level}, {"_money", &_money}, {"_skipAds", &_skipAds}}) {
        if (*field >= 0) continue;
        negative += fmt::format("{}{} {}", negative.empty() ? "" : ", ", name, *field);
        *field = 0;
    }
    if (!negative.empty()) {
        KeepUnreadable(text);
        Log::Error(
            "Progression - Savefile holds a negative count ({}); kept it as \"{}\" and started it at 0",
            negative, Progression::UnreadableKey(1));
    }
    // A won level pays its stars, three at most, so more money than that was never earned; judged only
    // against a level count that could be read.
    const std::int64_t most = static_cast<std::int64_t>(_level) * kMostStarsALevel;
    if (_level >= 0 && negative.find("_level") == std::string::npos && _money > most) {
        SetAside(fmt::format("_money {} at _level {}: at most {} stars for each level won", _money, _level,
                             kMostStarsALevel),
                 fmt::format("set _money to {}", most));
        _money = static_cast<int>(most);
    }
    Log::Info("Progression - Savefile found, loaded");
}

void Progression::SetAside(const std::string& problem, const std::string& remedy) {
    if (!_readText) return;
    KeepUnreadable(*_readText);
    Log::Error("Progression - Savefile holds what the game never saves ({}); kept it as \"{}\" and {}",
               problem, Progression::UnreadableKey(1), remedy);
}

void Progression::Save() {
    Json record = WriteFields(*this);
    for (const auto& [name, value] : _otherMembers.items()) record[name] = value;
    const std::string text = record.dump();
    // One write for both: stars paid and the best that paid them reach the disk together or not at all.
    const std::optional<std::string> best = _bestStars.TextToSave();
    if (best)
        PlayerPrefs::SetStrings({{kSaveKey, text}, {BestStars::kKey, *best}});
    else
        PlayerPrefs::SetString(kSaveKey, text);
    const bool saved = PlayerPrefs::IsSaved() && PlayerPrefs::GetString(kSaveKey) == text &&
                       (!best || PlayerPrefs::GetString(BestStars::kKey) == *best);
    if (saved) {
        Log::Info("Progression - Save completed");
    } else {
        Log::Error("Progression - Save failed: the preferences could not be written");
    }
}

void Progression::Reflect(Platform::Fields& f) {
    f("_level", _level)("_levelListedIndex", _levelListedIndex)("_money", _money)("_skipAds", _skipAds)(
        "_ratedGame", _ratedGame);
}

}  // namespace Hypercasual::Template::GameplaySystem
