#pragma once

#include <string>
#include <optional>
#include <string>
#include <vector>

namespace Hypercasual::Template::GameplaySystem {

/// The most stars the player has won on each authored level, in level order (Level 1 first), kept in the
/// preferences under "bestStars" as a JSON list beside the savegame record (which keeps its own members).
///
/// A stored list that cannot be read is never lost: it is kept under "bestStars.unreadable.1" (the latest)
/// to ".5", as the savegame's are, and play goes on without it. One with a figure the game never saves (below
/// 0 or above 3) is kept there too and loads with that figure brought into range.
class BestStars {
public:
    static constexpr const char* kKey = "bestStars";
    static constexpr int kUnreadableKept = 5;
    static constexpr int kMost = 3;
    static std::string UnreadableKey(int n);

    /// Reads the stored list (none: empty).
    void Load();
    /// Levels `0..won-1` have been won. A save from before best stars were kept has none for them: each gets
    /// the least it can have earned, 1 star, or more where the saved money proves it (a total that
    /// only three stars a level could make). Spent stars only lower the money, so the figure is never
    /// more than was won, and a replay never pays twice for the same star.
    void FillWon(int won, long long money);

    /// The best stars of the level at this listed index (0 when it was never won).
    int Of(int listedIndex) const;
    /// Records a win with `stars` (kept within 0 to 3); gives how many stars it adds to the level's best,
    /// 0 when it is no better. The list reaches the level from then on, whatever the stars.
    int Raise(int listedIndex, int stars);
    /// The stars that a win with `stars` would add to the level's best.
    int Gain(int listedIndex, int stars) const;
    const std::vector<int>& Stars() const { return _stars; }

    /// The list's stored text, or none while there is nothing to keep; the progression writes it with its
    /// record in one write, so a kill never leaves stars paid without the best that paid them.
    std::optional<std::string> TextToSave();

private:
    std::vector<int> _stars;
    bool _stored = false;
};

}  // namespace Hypercasual::Template::GameplaySystem
