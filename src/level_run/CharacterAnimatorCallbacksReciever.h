#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Event.h"

namespace Hypercasual::Template::GameplaySystem {

/// Sits on the walker's animated object and turns the swing clip's events into events.
class CharacterAnimatorCallbacksReciever final : public Platform::Component {
public:
    PLATFORM_TYPE(CharacterAnimatorCallbacksReciever)

    /// The hammer meets the ground.
    Platform::Event<> HammerDownHitEvent;
    /// The swing is over.
    Platform::Event<> HammerDownEndEvent;

    /// Called by the swing clip at the moment of impact.
    void HammerDownHit() { HammerDownHitEvent.Invoke(); }
    /// Called by the swing clip at its end.
    void HammerDownEnd() { HammerDownEndEvent.Invoke(); }

protected:
    void OnDestroy() override;
};

}  // namespace Hypercasual::Template::GameplaySystem
