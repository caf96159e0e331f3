#pragma once

#include "platform/scene/Component.h"

namespace Hypercasual::Template::GameplaySystem {

/// What the placer knows of the hint line it names: only that it is one. The UI, above the game, shows
/// the placer's `AdviceId` on it whenever `AdviceChanged` is raised.
class APlacementAdvice : public Platform::Component {
public:
    PLATFORM_TYPE(APlacementAdvice)
};

}  // namespace Hypercasual::Template::GameplaySystem
