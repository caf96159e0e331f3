/*
 * Counts walkers in as reached or dead until none are left, then settles the level once.
 * AddReached and AddDead share AddedAny, AddLost closes the count in one go, and both routes
 * finish in End, which fails the level or works out stars and completes it.
 */
#include "level_run/LevelStatusController.h"

#include <algorithm>

#include "level_run/Character.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "progression/LevelTally.h"

namespace Hypercasual::Template::GameplaySystem {

int LevelStatusController::StarsFor(int reached, int total) {
    // With 25 walkers, 8 reached is 0.32 and gives one star, 9 is 0.36 and gives two, 17 is 0.68
    // and gives three. The total must be above zero.
    const float p = static_cast<float>(reached) / static_cast<float>(total);
    return 1 + (p >= kSecondStar ? 1 : 0) + (p >= kThirdStar ? 1 : 0);
}

LevelStatusController::LevelStatusController(Level* level, int charactersNum)
    : _level(level), _charactersNum(charactersNum), _leftNum(charactersNum) {}

bool LevelStatusController::IsCounted(const Character* character) const {
    return std::find(_countedCharacters.begin(), _countedCharacters.end(), character) !=
           _countedCharacters.end();
}

void LevelStatusController::AddReached(Character* character) {
    if (IsCounted(character)) return;
    _reachedNum++;
    AddedAny(character);
}

void LevelStatusController::AddDead(Character* character) {
    if (IsCounted(character)) return;
    _deadNum++;
    AddedAny(character);
}

void LevelStatusController::AddLost(const std::vector<Character*>& stillOut) {
    // Does nothing once every walker is counted, so the level is not ended a second time.
    if (_leftNum <= 0) return;
    for (Character* character : stillOut)
        if (character && !IsCounted(character)) _countedCharacters.emplace_back(character);
    // Uses the number left, not the size of the list, because unreleased walkers are not in it.
    _deadNum += _leftNum;
    _leftNum = 0;
    OnStatusUpdated.Invoke();
    End();
}

void LevelStatusController::AddedAny(Character* character) {
    _leftNum--;
    _countedCharacters.emplace_back(character);
    OnStatusUpdated.Invoke();
    if (_leftNum > 0) return;
    End();
}

void LevelStatusController::End() {
    Level* level = _level.Get();
    if (_reachedNum < 1) {
        if (level) level->FailLevel();
        return;
    }
    _stars = StarsFor(_reachedNum, _charactersNum);
    if (!level) return;
    // The stars go in first: completing adds them to the saved money and reports them.
    level->SetCollectedMoney(level->CollectedMoney() + _stars);
    const int paid = Gameplay::Instance() ? Gameplay::Instance()->StarsToPay(level->CollectedMoney()) : _stars;
    // Built before CompleteLevel, which changes the saved total that the tally starts from. The
    // last value is the stars earned but not paid: 3 earned with 1 paid gives 2.
    const LevelTally tally{static_cast<float>(_reachedNum) / static_cast<float>(_charactersNum), _stars,
                           level->DisplayTotalMoney(), std::clamp(_stars - paid, 0, _stars)};
    level->CompleteLevel();
    // After completing: that showed and initialised the screen that now animates the tally.
    level->CountTally(tally);
}

}  // namespace Hypercasual::Template::GameplaySystem
