#pragma once

#include "platform/data/Template.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Fields;
class Sprite;
}  // namespace Platform

namespace Hypercasual::Template::GameplaySystem {

/// One catalogue entry: what placing a kind shows, creates and costs.
class InteractableData {
public:
    /// The ghost preview instantiated when placement of the kind starts (carries an
    /// `AInteractableBlueprint`).
    Platform::Template* Blueprint() const { return blueprint.Get(); }
    /// What is instantiated when the placement is confirmed (carries an `AInteractable`).
    Platform::Template* Interactable() const { return interactable.Get(); }
    /// The palette button's picture.
    Platform::Sprite* Icon() const;
    int EnergyCost() const { return energyCost; }

    void Reflect(Platform::Fields& fields);

private:
    Platform::Ref<Platform::Template> blueprint;
    Platform::Ref<Platform::Template> interactable;
    Platform::Ref<Platform::Sprite> icon;
    int energyCost = 0;
};

}  // namespace Hypercasual::Template::GameplaySystem
