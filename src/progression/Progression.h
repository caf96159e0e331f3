#pragma once

#include <optional>
#include <string>

#include "platform/data/Json.h"
#include "progression/BestStars.h"

namespace Platform {
class Fields;
}

namespace Hypercasual::Template::GameplaySystem {

/// The player's saved record, stored as compact JSON under the preferences key "savegame".
///
/// A stored record that cannot be read is never lost: it is kept in the preferences under
/// "savegame.unreadable.1" (the latest) to "savegame.unreadable.5", the oldest dropped when a sixth comes,
/// and play goes on with a new record. A record whose `_level`, `_money` or `_skipAds` is negative is kept
/// there too, but loads: only the negative members start from 0. So is one with more `_money` than three
/// stars a level won (it loads with the most it could hold) or a `_levelListedIndex` outside the level list.
/// Members of a readable record that this build does not know are carried, as they were, after the five
/// fields of every save.
class Progression {
public:
    static constexpr const char* kSaveKey = "savegame";
    /// How many unreadable records are kept.
    static constexpr int kUnreadableKept = 5;
    /// "savegame.unreadable.<n>", n from 1 (the latest) to `kUnreadableKept`.
    static std::string UnreadableKey(int n);

    /// Loads the stored record, or starts a new one.
    Progression();

    /// Levels completed so far: the 0-based index of the level being played in the player's history.
    int Level() const { return _level; }
    void SetLevel(int value) { _level = value; }
    /// Adds to `Level`, stopping at the largest int instead of wrapping round.
    void AddLevels(int count);
    /// Index into the authored level list of the level to play.
    int LevelListedIndex() const { return _levelListedIndex; }
    void SetLevelListedIndex(int value) { _levelListedIndex = value; }
    int Money() const { return _money; }
    void SetMoney(int value) { _money = value; }
    /// Adds to `Money`, stopping at the int range's ends instead of wrapping round.
    void AddMoney(int amount);
    /// Spends `price` stars (a look, a hint) when the total holds them and the price is not negative;
    /// otherwise spends nothing and gives false. Only `Save` makes the spending last.
    bool SpendStars(int price);
    int SkipAds() const { return _skipAds; }
    void SetSkipAds(int value) { _skipAds = value; }
    bool RatedGame() const { return _ratedGame; }
    void SetRatedGame(bool value) { _ratedGame = value; }

    /// Stars a won level pays at most.
    static constexpr int kMostStarsALevel = 3;

    /// Keeps the record as it was read under "savegame.unreadable.1" (as an unreadable one) and logs
    /// `problem`, a figure the game could never have saved, and `remedy`, what play goes on with. Nothing
    /// happens for a record that was not read from the store.
    void SetAside(const std::string& problem, const std::string& remedy);

    /// The best stars of each level, kept beside the record under their own key.
    GameplaySystem::BestStars& BestStars() { return _bestStars; }
    const GameplaySystem::BestStars& BestStars() const { return _bestStars; }

    /// Writes the record, then the best stars, to the preferences store; logs an error when the store could
    /// not write either.
    void Save();

    /// The stored fields, in record order.
    void Reflect(Platform::Fields& fields);

private:
    struct NewRecord {};
    explicit Progression(NewRecord) {}
    void Read(const std::string& text);
    void LoadRecord();

    int _level = 0;
    int _levelListedIndex = 0;
    int _money = 0;
    int _skipAds = 0;
    bool _ratedGame = false;
    /// The stored record as read, kept in case it has to be set aside; none for a new record.
    std::optional<std::string> _readText;
    /// Members of the stored record that no field reads, in stored order.
    Platform::Json _otherMembers = Platform::Json::object();
    GameplaySystem::BestStars _bestStars;
};

}  // namespace Hypercasual::Template::GameplaySystem
