#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Event.h"

namespace Hypercasual::Template::UI {

/// Plays the click sound when the button on its object is clicked, for buttons whose operation plays
/// none itself (the consent panel's).
class UIButtonClick final : public Platform::Component {
public:
    PLATFORM_TYPE(UIButtonClick)

protected:
    void Awake() override;

private:
    Platform::Subscription _clicked;
};

}  // namespace Hypercasual::Template::UI
