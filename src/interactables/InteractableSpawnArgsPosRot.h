/*
 * Carries a position and a rotation to an `Init` such as the redirector's or the thrower's, which
 * requires this type and writes both to its transform.
 */
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "interactables/AInteractableSpawnArgs.h"

namespace Hypercasual::Template::GameplaySystem {

/// A world position and a world rotation.
class InteractableSpawnArgsPosRot final : public AInteractableSpawnArgs {
public:
    InteractableSpawnArgsPosRot(const glm::vec3& position, const glm::quat& rotation)
        : position(position), rotation(rotation) {}
    glm::vec3 position;
    glm::quat rotation;
};

}  // namespace Hypercasual::Template::GameplaySystem
