#pragma once

#include "platform/scene/Component.h"

namespace Hypercasual::Template::GameplaySystem {

/// Takes the catapult clips' events; they mark moments of the throw and change nothing.
class AnimCallbacksRecieverCatapult final : public Platform::Component {
public:
    PLATFORM_TYPE(AnimCallbacksRecieverCatapult)

    void Shoot() {}
    void Reloaded() {}
};

}  // namespace Hypercasual::Template::GameplaySystem
