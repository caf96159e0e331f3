#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "interactables/InteractablePlacer.h"
#include "level_run/LevelRunFixture.h"

namespace Walkers::Test {

/// The placement fixture level (a floor, ramps of 18 and 19 degrees, water beyond, energy 10, all five
/// kinds in the palette) and a finger driven in world terms.
class PlacementFixture : public LevelRunFixture {
public:
    void SetUp() override;
    /// Starts the level; call after any `WriteAsset` or `PatchGameSettings`.
    void Play();
    Hypercasual::Template::GameplaySystem::InteractablePlacer& Placer() const;
    int Energy() const;
    /// The floor point under world x, z (water surface too).
    glm::vec3 FloorAt(float x, float z) const;
    /// The screen pixel of a world point through the level camera.
    glm::vec2 Screen(const glm::vec3& world) const;
    /// Finger 0 touches or moves to the pixel of the floor at x, z in the next frame, which runs.
    void FingerTo(float x, float z);
    void FingerAt(const glm::vec2& pixel);
    /// Finger 0 is lifted in the next frame, which runs.
    void Lift();
    /// The placed interactables under the placer that still exist.
    int PlacedCount() const;
    /// The sound ids started since the last call, in the order they were started.
    std::vector<std::string> NewSounds();

private:
    std::set<std::pair<std::uint32_t, std::uint32_t>> _heard;
};

}  // namespace Walkers::Test
