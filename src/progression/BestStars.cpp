/*
 * Keeps one best star count per level in memory and turns it into and out of JSON text in the
 * preferences. Load comes first because it replaces the whole list; FillWon then adds entries for
 * won levels the list does not reach. Raise changes single entries afterwards, using Gain for the
 * difference, and TextToSave hands the text back to the caller, so nothing here writes the list
 * itself.
 */
#include "progression/BestStars.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "platform/data/DataError.h"
#include "platform/data/Json.h"
#include "platform/loop/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "progression/SavedText.h"

namespace Hypercasual::Template::GameplaySystem {

using namespace Platform;

std::string BestStars::UnreadableKey(int n) {
    return UnreadableKeyOf(kKey, n);
}

void BestStars::Load() {
    _stars.clear();
    // Stays true even when the text turns out unreadable, so the next TextToSave still gives a
    // list to replace it.
    _stored = PlayerPrefs::HasKey(kKey);
    if (!_stored) return;
    if (!HoldsText(kKey)) {
        for (const std::string& entry : EntriesNotText(kKey)) {
            KeepUnreadable(kKey, entry, kUnreadableKept);
            Log::Error("Progression - Best stars are unreadable (stored as {}, not as text); kept them as \"{}\"",
                       entry, UnreadableKey(1));
        }
        return;
    }
    const std::string text = PlayerPrefs::GetString(kKey);
    // Filled aside and moved into `_stars` only once every entry has passed, so an error halfway
    // leaves the list empty, not cut short.
    std::vector<int> read;
    std::string outOfRange;
    try {
        const Json list = ParseJson<Json>(text, kKey);
        if (!list.is_array()) throw DataError(kKey, "", "expected a list of star counts, got " + DescribeJsonType(list));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            // A fraction such as 2.5, or even 2.0, fails here and rejects the whole list, while a
            // whole number out of range is only clamped.
            if (!entry.is_number_integer())
                throw DataError(kKey, "/" + std::to_string(i), "expected a whole number of stars, got " +
                                                                   DescribeJsonType(entry));
            const long long stars = entry.get<long long>();
            const int kept = static_cast<int>(std::clamp<long long>(stars, 0, kMost));
            // For [5, -1, 2] this builds "/0 5, /1 -1" and the list loads as 3, 0, 2.
            if (kept != stars)
                outOfRange += fmt::format("{}/{} {}", outOfRange.empty() ? "" : ", ", i, stars);
            read.push_back(kept);
        }
    } catch (const std::exception& e) {
        KeepUnreadable(kKey, text, kUnreadableKept);
        Log::Error("Progression - Best stars are unreadable ({}); kept them as \"{}\" and started without them",
                   e.what(), UnreadableKey(1));
        return;
    }
    if (!outOfRange.empty()) {
        KeepUnreadable(kKey, text, kUnreadableKept);
        Log::Error("Progression - Best stars hold what the game never saves ({}: from 0 to {} a level); kept them "
                   "as \"{}\" and brought them into range",
                   outOfRange, kMost, UnreadableKey(1));
    }
    _stars = std::move(read);
}

void BestStars::FillWon(int won, long long money) {
    const int known = static_cast<int>(_stars.size());
    if (won <= known) return;
    long long knownSum = 0;
    for (int stars : _stars) knownSum += stars;
    // With nothing known, 3 levels won and 8 money, two levels can explain at most 6, so each gets
    // 2. With 5 money the sum is -1 and the clamp gives 1.
    const long long unknown = won - known;
    // The rest of the money was won on the levels not known, each at most three stars.
    const int least = static_cast<int>(std::clamp<long long>(money - knownSum - kMost * (unknown - 1), 1, kMost));
    _stars.resize(static_cast<std::size_t>(won), least);
    Log::Info("Progression - No best stars kept for {} won levels; counted {} star{} each", unknown, least,
              least == 1 ? "" : "s");
}

int BestStars::Of(int listedIndex) const {
    if (listedIndex < 0 || listedIndex >= static_cast<int>(_stars.size())) return 0;
    return _stars[static_cast<std::size_t>(listedIndex)];
}

int BestStars::Gain(int listedIndex, int stars) const {
    if (listedIndex < 0) return 0;
    return std::max(0, std::clamp(stars, 0, kMost) - Of(listedIndex));
}

int BestStars::Raise(int listedIndex, int stars) {
    if (listedIndex < 0) return 0;
    // Kept even for a win of no stars (a skipped level): a level won is known, never inferred again.
    if (listedIndex >= static_cast<int>(_stars.size())) _stars.resize(static_cast<std::size_t>(listedIndex) + 1, 0);
    // Best 1 and a win with 3 gives 2 and stores 3; a later win with 2 gives 0.
    const int gain = Gain(listedIndex, stars);
    if (gain == 0) return 0;
    _stars[static_cast<std::size_t>(listedIndex)] += gain;
    return gain;
}

std::optional<std::string> BestStars::TextToSave() {
    // Once a list was stored or handed out, an empty one is written as "[]".
    if (_stars.empty() && !_stored) return std::nullopt;
    _stored = true;
    return Json(_stars).dump();
}

}  // namespace Hypercasual::Template::GameplaySystem
