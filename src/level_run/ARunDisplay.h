#pragma once

#include "platform/scene/Component.h"

namespace Hypercasual::Template::GameplaySystem {

/// What a run knows of a display it names (the palette, the energy figure, the walker progress): only that
/// it is one. The UI, above the game, wires each to the run's events.
class ARunDisplay : public Platform::Component {
public:
    PLATFORM_TYPE(ARunDisplay)
};

}  // namespace Hypercasual::Template::GameplaySystem
