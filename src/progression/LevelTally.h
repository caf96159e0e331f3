#pragma once

namespace Hypercasual::Template::GameplaySystem {

/// What the walker tally decided when its last count completed the level. It travels with the event
/// that announces it, so the complete screen shows these figures and works none of them out itself.
struct LevelTally {
    /// Walkers that reached the finish over all walkers of the level.
    float reachedShare = 0.0f;
    /// Stars earned in this run, 1 to 3.
    int stars = 0;
    /// The player's total of stars with this run's in, at most the largest int.
    int totalStars = 0;
    /// Stars of this run that a replayed level's best already held: lit, but not counted into the total.
    int alreadyHeld = 0;
};

}  // namespace Hypercasual::Template::GameplaySystem
