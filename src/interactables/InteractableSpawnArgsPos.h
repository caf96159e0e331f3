/*
 * Carries a position alone to an interactable's `Init`, which receives it as the base type and has
 * to ask for this one.
 */
#pragma once

#include <glm/glm.hpp>

#include "interactables/AInteractableSpawnArgs.h"

namespace Hypercasual::Template::GameplaySystem {

/// A world position.
class InteractableSpawnArgsPos final : public AInteractableSpawnArgs {
public:
    explicit InteractableSpawnArgsPos(const glm::vec3& position) : position(position) {}
    glm::vec3 position;
};

}  // namespace Hypercasual::Template::GameplaySystem
