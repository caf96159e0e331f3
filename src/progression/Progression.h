#pragma once

namespace Platform {
class Fields;
}

namespace Hypercasual::Template::GameplaySystem {

/// The player's saved record, stored as compact JSON under the preferences key "savegame".
class Progression {
public:
    static constexpr const char* kSaveKey = "savegame";
    /// Where an unreadable record is kept, so it is never silently lost.
    static constexpr const char* kUnreadableKey = "savegame.unreadable";

    /// Loads the stored record, or starts a new one.
    Progression();

    /// Levels completed so far: the 0-based index of the level being played in the player's history.
    int Level() const { return _level; }
    void SetLevel(int value) { _level = value; }
    /// Index into the authored level list of the level to play.
    int LevelListedIndex() const { return _levelListedIndex; }
    void SetLevelListedIndex(int value) { _levelListedIndex = value; }
    int Money() const { return _money; }
    void SetMoney(int value) { _money = value; }
    int SkipAds() const { return _skipAds; }
    void SetSkipAds(int value) { _skipAds = value; }
    bool RatedGame() const { return _ratedGame; }
    void SetRatedGame(bool value) { _ratedGame = value; }

    /// Writes the record to the preferences store.
    void Save();

    /// The stored fields, in record order.
    void Reflect(Platform::Fields& fields);

private:
    struct NewRecord {};
    explicit Progression(NewRecord) {}

    int _level = 0;
    int _levelListedIndex = 0;
    int _money = 0;
    int _skipAds = 0;
    bool _ratedGame = false;
};

}  // namespace Hypercasual::Template::GameplaySystem
