#pragma once

namespace Hypercasual::Template::GameplaySystem {

/// What a blueprint hands to the interactable it places; each kind requires one exact record.
class AInteractableSpawnArgs {
public:
    virtual ~AInteractableSpawnArgs() = default;

protected:
    AInteractableSpawnArgs() = default;
};

}  // namespace Hypercasual::Template::GameplaySystem
