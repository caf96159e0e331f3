#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Hypercasual::Template::GameplaySystem {

/// One piece of a player's plan, as a retry of the level puts it back: the interactable kind's number,
/// where it stood and, for the kinds that are aimed, how it was turned.
struct KeptPiece {
    int kind = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool turned = false;
};

/// The pieces in the order they were placed.
using KeptPlan = std::vector<KeptPiece>;

}  // namespace Hypercasual::Template::GameplaySystem
