/*
 * Keeps which looks are owned and which is worn, and turns stars into looks. The constructor loads
 * the owned list, then the choice, then settles a purchase record left behind by a kill. Buy
 * writes that record before it saves the stars and removes it after the look is stored, so
 * FinishPurchase can tell from the star count how far things got. Stored values that cannot be
 * read go through SetAside, and loading carries on from the default look.
 */
#include "progression/WalkerLooks.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "platform/data/Json.h"
#include "platform/loop/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "progression/LooksSettings.h"
#include "progression/Progression.h"

namespace Hypercasual::Template::GameplaySystem {

using Platform::Json;
using Platform::Log;
using Platform::PlayerPrefs;

namespace {

// The key's value as text; a number stored there instead is given as its JSON text, marked not text.
struct Stored {
    std::string text;
    bool isText = true;
};

// An absent key gives nullopt, which the loaders treat as nothing stored rather than as a fault.
std::optional<Stored> Read(const char* key) {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    // A key holding another type reads as the default, so two different defaults tell the types apart.
    if (PlayerPrefs::GetString(key, "") == PlayerPrefs::GetString(key, "-")) return Stored{PlayerPrefs::GetString(key)};
    // The same two-default test as for text, now for whole numbers; a value that is neither is
    // read as a float.
    if (PlayerPrefs::GetInt(key, 0) == PlayerPrefs::GetInt(key, 1))
        return Stored{std::to_string(PlayerPrefs::GetInt(key)), false};
    return Stored{Json(PlayerPrefs::GetFloat(key)).dump(), false};
}

// Keeps what could not be read for recovery by hand; the key itself is written afresh from then on.
void SetAside(const char* key, const std::string& text, const std::string& problem) {
    const std::string aside = WalkerLooks::UnreadableKey(key);
    // Kept already: a save failed since, so the same value was read again.
    if (!(PlayerPrefs::HasKey(aside) && PlayerPrefs::GetString(aside) == text)) {
        // Runs from the oldest place down, so each value is copied before its place is
        // overwritten: 4 goes to 5, then 3 to 4, and so on. The other direction would spread the
        // value in place 1 over all the places.
        for (int n = WalkerLooks::kUnreadableKept; n > 1; --n) {
            const std::string older = WalkerLooks::UnreadableKey(key, n - 1);
            if (PlayerPrefs::HasKey(older))
                PlayerPrefs::SetString(WalkerLooks::UnreadableKey(key, n), PlayerPrefs::GetString(older));
        }
        PlayerPrefs::SetString(aside, text);
    }
    Log::Error("Looks - \"{}\" is unreadable ({}); kept it as \"{}\"", key, problem, aside);
}

const LooksSettings& Settings() {
    return LooksSettings::Required();
}

}  // namespace

std::string WalkerLooks::UnreadableKey(std::string_view key, int n) {
    return std::string(key) + ".unreadable." + std::to_string(n);
}

// The order matters: LoadChosen checks the name against the owned list, and FinishPurchase adds to
// both and saves both, so they must be loaded by then.
WalkerLooks::WalkerLooks(Progression& progression) : _progression(progression) {
    LoadOwned();
    LoadChosen();
    FinishPurchase();
}

void WalkerLooks::LoadOwned() {
    const std::string& first = Settings().DefaultLook();
    // Set before anything is read, so each early return below still leaves the free look owned.
    _owned = {first};
    const std::optional<Stored> stored = Read(kOwnedKey);
    if (!stored) return;
    if (!stored->isText) {
        SetAside(kOwnedKey, stored->text, "stored as " + stored->text + ", not as text");
        return;
    }
    std::string problem;
    try {
        const Json list = Platform::ParseJson(stored->text, kOwnedKey);
        if (!list.is_array()) {
            problem = "expected an array of look names, found " + Platform::DescribeJsonType(list);
        } else {
            // What reads as a name is kept even when something beside it does not.
            for (const Json& entry : list) {
                // A bad entry is skipped and only the first one is named in the log. For example,
                // ["a", 5, "b"] adds a and b, and the whole text is set aside because of the 5.
                if (entry.is_string() && !entry.get<std::string>().empty()) {
                    Own(entry.get<std::string>());
                } else if (problem.empty()) {
                    problem = "an entry is " + Platform::DescribeJsonType(entry) + ", not a look name";
                }
            }
        }
    } catch (const Platform::DataError& e) {
        problem = e.what();
    }
    if (!problem.empty()) SetAside(kOwnedKey, stored->text, problem);
}

void WalkerLooks::LoadChosen() {
    _chosen = Settings().DefaultLook();
    const std::optional<Stored> stored = Read(kChosenKey);
    if (!stored) return;
    if (!stored->isText) {
        SetAside(kChosenKey, stored->text, "stored as " + stored->text + ", not as text");
        return;
    }
    // A look the settings dropped, or one not owned, was worn by nobody: back to the first.
    if (!Settings().Find(stored->text) || !IsOwned(stored->text)) {
        // The stored name stays under its key until a purchase or a change of look overwrites it.
        Log::Error("Looks - The chosen look '{}' is {}; wearing '{}'", stored->text,
                   Settings().Find(stored->text) ? "not owned" : "not in the settings", _chosen);
        return;
    }
    _chosen = stored->text;
}

void WalkerLooks::FinishPurchase() {
    const std::optional<Stored> stored = Read(kPurchaseKey);
    if (!stored) return;
    std::string name;
    int price = 0;
    int starsBefore = 0;
    std::string problem;
    try {
        // A number stored under the key needs no isText test here: its text is not a JSON object,
        // so it ends up set aside like other bad records.
        const Json record = Platform::ParseJson(stored->text, kPurchaseKey);
        if (!record.is_object() || !record.contains("look") || !record["look"].is_string() ||
            !record.contains("price") || !record["price"].is_number_integer() ||
            !record.contains("starsBefore") || !record["starsBefore"].is_number_integer()) {
            problem = "expected {\"look\": name, \"price\": stars, \"starsBefore\": stars}";
        } else {
            name = record["look"].get<std::string>();
            price = record["price"].get<int>();
            starsBefore = record["starsBefore"].get<int>();
        }
    } catch (const Platform::DataError& e) {
        problem = e.what();
    } catch (const Json::exception& e) {
        problem = e.what();
    }
    if (problem.empty() && price < 0) problem = fmt::format("a price of {}", price);
    if (problem.empty()) {
        const int stars = _progression.Money();
        // With 50 stars before and a price of 20, a total of 30 means the payment was saved and 50
        // means it was not. Any other total cannot be matched to this purchase, so no look is
        // given. A free look matches here and pays nothing.
        if (stars == starsBefore - price) {
            // The stars were saved as spent: only the look is missing.
        } else if (stars == starsBefore) {
            _progression.SpendStars(price);
            _progression.Save();
        } else {
            problem = fmt::format("{} stars now, neither the {} before it nor the {} after it", stars, starsBefore,
                                  starsBefore - price);
        }
    }
    if (!problem.empty()) {
        // Copied aside before the key is deleted, so the value is not lost; without the deletion
        // the next start would meet the same record again.
        SetAside(kPurchaseKey, stored->text, problem);
        PlayerPrefs::DeleteKey(kPurchaseKey);
        return;
    }
    Own(name);
    // A look that has left the settings since it was paid for is still owned, but the earlier
    // choice stays on.
    if (Settings().Find(name)) _chosen = name;
    SaveOwnedAndChosen();
    PlayerPrefs::DeleteKey(kPurchaseKey);
    Log::Info("Looks - Finished buying '{}' for {} stars, cut short before", name, price);
}

bool WalkerLooks::IsOwned(std::string_view name) const {
    return std::find(_owned.begin(), _owned.end(), name) != _owned.end();
}

// Falls back to the first look when the settings have no entry for the chosen name; OnLoaded
// refuses an empty list, so there is a front entry to return.
const LookData& WalkerLooks::ChosenLook() const {
    const LookData* look = Settings().Find(_chosen);
    return look ? *look : Settings().Looks().Entries().front().second;
}

void WalkerLooks::Own(const std::string& name) {
    // The name may be there already, for instance when a kill came after the owned list was saved
    // but before the purchase record was deleted.
    if (!IsOwned(name)) _owned.push_back(name);
}

void WalkerLooks::SaveOwnedAndChosen() {
    Json list = Json::array();
    for (const std::string& name : _owned) list.push_back(name);
    PlayerPrefs::SetString(kOwnedKey, list.dump());
    PlayerPrefs::SetString(kChosenKey, _chosen);
}

WalkerLooks::BuyResult WalkerLooks::Buy(const std::string& name) {
    const LookData* look = Settings().Find(name);
    if (!look) return BuyResult::UnknownLook;
    if (IsOwned(name)) return BuyResult::AlreadyOwned;
    // Taken before SpendStars lowers the total, because FinishPurchase compares against the amount
    // before payment.
    const int starsBefore = _progression.Money();
    // The last check and the first change: SpendStars takes nothing when it gives false, so each
    // refusal leaves stars and looks as they were.
    if (!_progression.SpendStars(look->price)) return BuyResult::NotEnoughStars;
    // The record first: a kill after it, whatever else reached the disk, is finished on the next start.
    const Json record = {{"look", name}, {"price", look->price}, {"starsBefore", starsBefore}};
    PlayerPrefs::SetString(kPurchaseKey, record.dump());
    _progression.Save();
    Own(name);
    _chosen = name;
    SaveOwnedAndChosen();
    // Must stay last. If the record went before the owned list was written, a kill in between
    // could leave the stars spent and the look missing.
    PlayerPrefs::DeleteKey(kPurchaseKey);
    // A failed write changes only the log line: the stars, the look and the choice have already
    // changed in memory, so the result is still Bought.
    if (PlayerPrefs::IsSaved()) {
        Log::Info("Looks - Bought '{}' for {} stars, {} left", name, look->price, _progression.Money());
    } else {
        Log::Error("Looks - Bought '{}' for {} stars, but the preferences could not be written", name,
                   look->price);
    }
    return BuyResult::Bought;
}

bool WalkerLooks::Choose(const std::string& name) {
    // Owned names can outlast their settings entry, so owning a look is not enough to wear it.
    if (!IsOwned(name) || !Settings().Find(name)) return false;
    if (_chosen == name) return true;
    _chosen = name;
    // No stars move here, so the choice is written by itself without a purchase record.
    PlayerPrefs::SetString(kChosenKey, _chosen);
    return true;
}

}  // namespace Hypercasual::Template::GameplaySystem
