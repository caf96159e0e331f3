#pragma once

namespace Hypercasual::Template::GameplaySystem {

class InteractableFinish;
class InteractableHammer;
class InteractableJump;
class InteractableRedirector;
class InteractableThrower;

/// The moves a walker makes when an interactable reacts to it (`AInteractable::React`). The walker
/// (`Character`, in the level run above) implements them; each kind picks its move.
class IWalker {
public:
    virtual void Jump(InteractableJump& interactableJump) = 0;
    virtual void Redirect(InteractableRedirector& interactableRedirector) = 0;
    virtual void Throw(InteractableThrower& interactableThrower) = 0;
    virtual void Hammer(InteractableHammer& interactableHammer) = 0;
    virtual void Finish(InteractableFinish& interactableFinish) = 0;

protected:
    ~IWalker() = default;
};

}  // namespace Hypercasual::Template::GameplaySystem
