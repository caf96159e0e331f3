#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/scene/Layers.h"

namespace Platform {

/// The project's physics settings, authored in `ProjectSettings/Physics.json`:
/// `{"gravity": [0, -9.81, 0], "fixedTimestep": 0.02, "queriesHitTriggers": true,
///   "ignoreCollisions": [["CharactersDebris", "CharactersDebris"], ...]}`. Every member is optional; layers
/// are named as in the layer table (or given by index), and every pair not listed collides.
struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    /// The fixed step length; unset keeps the engine's own.
    std::optional<float> fixedTimestep;
    bool queriesHitTriggers = true;
    /// Bit j of entry i: layers i and j collide. Kept symmetric.
    std::array<std::uint32_t, Layers::kCount> collisionMasks;

    PhysicsSettings() { collisionMasks.fill(0xFFFFFFFFu); }

    void SetIgnore(int layer1, int layer2, bool ignore);
    bool Ignores(int layer1, int layer2) const;

    /// Layer names by index, as `ProjectSettings/TagsAndLayers.json` gives them; unnamed layers are empty.
    using LayerNames = std::array<std::string, Layers::kCount>;

    /// Reads the file; malformed data is a `DataError` naming the file and the JSON path. Layers named in it
    /// are looked up in `layers`, never in the global table, so settings can be read before the table
    /// they belong with is put in force.
    static PhysicsSettings Load(const std::filesystem::path& file, const LayerNames& layers);
    /// `Load` when the file exists, the defaults otherwise.
    static PhysicsSettings LoadIfPresent(const std::filesystem::path& file, const LayerNames& layers);
};

}  // namespace Platform
