#pragma once

#include <vector>

#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"

namespace Hypercasual::Template::GameplaySystem {

class Character;
class Level;

/// The walker tally. Each walker counts once, as reached or as dead; the last count ends the level: a fail
/// with none reached, otherwise one to three stars by the reached fraction and a completion.
class LevelStatusController {
public:
    /// The second and third star: the reached fraction at or above these, in single precision. The first is
    /// one step above the single nearest to 0.32, so the player sees "more than 32 %": exactly 32 % (8 of
    /// 25 walkers) earns one star, not two. 66 % (0.66 is the single nearest) earns the third. The complete
    /// screen lights the stars it is told of where its bar passes these.
    static constexpr float kSecondStar = 0.32000002f;
    static constexpr float kThirdStar = 0.66f;
    /// Stars for `reached` of `total` walkers (at least one reached).
    static int StarsFor(int reached, int total);

    LevelStatusController(Level* level, int charactersNum);

    int CharactersNum() const { return _charactersNum; }
    int ReachedNum() const { return _reachedNum; }
    int DeadNum() const { return _deadNum; }
    int LeftNum() const { return _leftNum; }
    /// Stars awarded when the last walker was counted; 0 before that and on a fail.
    int Stars() const { return _stars; }

    void AddReached(Character* character);
    void AddDead(Character* character);
    /// Counts every walker not yet counted as dead at once, `stillOut` (the live ones) and any not yet
    /// released alike, and ends the level; later reports of those walkers are ignored.
    void AddLost(const std::vector<Character*>& stillOut);

    /// Raised after each count, the last one included, before the level ends.
    Platform::Event<> OnStatusUpdated;

private:
    bool IsCounted(const Character* character) const;
    void AddedAny(Character* character);
    void End();

    Platform::Ref<Level> _level;
    int _charactersNum;
    int _reachedNum = 0;
    int _deadNum = 0;
    int _leftNum;
    int _stars = 0;
    std::vector<Platform::Ref<Character>> _countedCharacters;
};

}  // namespace Hypercasual::Template::GameplaySystem
