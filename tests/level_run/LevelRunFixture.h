#pragma once

#include <functional>
#include <string>
#include <vector>

#include "level_run/Character.h"
#include "level_run/GameLevel.h"
#include "support/GameFixture.h"

namespace Walkers::Test {

/// The game with one level of the fixtures (or any level file) as its only level, started at once.
class LevelRunFixture : public GameFixture {
public:
    /// Plays `levels/<path>.json`; `patch` may rewrite authored files before the engine starts.
    void PlayLevel(const std::string& path);
    Hypercasual::Template::GameplaySystem::GameLevel& Level() const;
    /// The live walkers, in spawn order.
    std::vector<Hypercasual::Template::GameplaySystem::Character*> Walkers() const;
    /// Ticks frames until `done` holds or `seconds` of game time passed; gives whether it held.
    bool RunUntil(const std::function<bool()>& done, float seconds);
    /// Ticks for `seconds` of game time.
    void RunFor(float seconds);
    /// Replaces GameSettings values (a JSON object merged over the shipped asset).
    void PatchGameSettings(const std::string& jsonObject);
};

}  // namespace Walkers::Test
