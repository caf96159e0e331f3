#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Event.h"

namespace Hypercasual::Template::UI {

/// On the HUD's root (palette and energy figure): keeps it out of sight until its level starts, so the
/// start screen and the consent panel stand alone and nothing of the HUD can be pressed through them.
/// Outside a level the HUD simply shows.
class UIHud final : public Platform::Component {
public:
    PLATFORM_TYPE(UIHud)

protected:
    void Awake() override;

private:
    Platform::Subscription _started;
};

}  // namespace Hypercasual::Template::UI
