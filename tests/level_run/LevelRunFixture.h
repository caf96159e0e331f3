#pragma once

#include <filesystem>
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
    /// Plays it on a screen of `width` x `height` pixels (set before the level's first frame).
    void PlayLevel(const std::string& path, int width, int height);
    /// The level files of the shipped level list (`GameplaySettings.levels`), as `PlayLevel` takes them.
    std::vector<std::string> ShippedLevels() const;
    /// The same list as the source tree's assets hold it, before any fixture exists (a test per level).
    static std::vector<std::string> ShippedLevelsIn(const std::filesystem::path& assets);
    Hypercasual::Template::GameplaySystem::GameLevel& Level() const;
    /// The live walkers, in spawn order.
    std::vector<Hypercasual::Template::GameplaySystem::Character*> Walkers() const;
    /// Ticks frames until `done` holds or `seconds` of game time passed; gives whether it held.
    bool RunUntil(const std::function<bool()>& done, float seconds);
    /// Ticks for `seconds` of game time.
    void RunFor(float seconds);
    /// Plays the fixture, presses run and waits for the first walker; throws if none comes out.
    Hypercasual::Template::GameplaySystem::Character& StartWith(const std::string& fixture);
    /// Merges a JSON object over an authored JSON file (before the engine starts).
    void PatchAsset(const std::string& path, const std::string& jsonObject);
    /// Replaces GameSettings values.
    void PatchGameSettings(const std::string& jsonObject) {
        PatchAsset("HC_Settings/GameSettings.json", jsonObject);
    }
    /// Merges a JSON object over the child node `id` of level `levels/<path>.json`.
    void PatchLevelNode(const std::string& path, const std::string& id, const std::string& jsonObject);
    /// Adds a child node (an interactable where a player would place it) to level `levels/<path>.json`.
    void AddLevelNode(const std::string& path, const std::string& nodeJson);
    /// Merges fields over the walker template's component of `type`.
    void PatchWalker(const std::string& type, const std::string& jsonObject);
    /// Merges fields over the component of `type` on the root of template `path`.
    void PatchTemplateComponent(const std::string& path, const std::string& type,
                                const std::string& jsonObject);
    /// Game time since the engine started.
    static float Now();

private:
    // Read before `PlayLevel` replaces the list with the one level it plays.
    std::vector<std::string> _shippedLevels;
};

}  // namespace Walkers::Test
