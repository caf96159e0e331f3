#pragma once

#include "platform/scene/Component.h"

namespace Hypercasual::Template::GameplaySystem {

/// What a level knows of its UI root: only that it is one, so the authored reference keeps its type check.
/// The root (`UI::UILevelRoot`, above the game) follows the level's events itself.
class ALevelUI : public Platform::Component {
public:
    PLATFORM_TYPE(ALevelUI)
};

}  // namespace Hypercasual::Template::GameplaySystem
