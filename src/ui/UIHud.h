#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Event.h"

namespace Platform {
class Transform;
}
namespace Hypercasual::Template::GameplaySystem {
class Level;
}

namespace Hypercasual::Template::UI {

/// On a HUD root (palette and energy figure, the placement hint): keeps it out of sight until its level
/// starts, so the start screen and the consent panel stand alone and nothing of the HUD can be pressed
/// through them, and out of sight again once the level is complete or failed, so the end screens stand
/// alone too. Outside a level the HUD simply shows.
class UIHud final : public Platform::Component {
public:
    PLATFORM_TYPE(UIHud)

    /// The level a UI object belongs to, if any.
    static GameplaySystem::Level* LevelAbove(const Platform::Transform& transform);
    /// Whether the level a UI object belongs to has ended (its end screen is up).
    static bool IsLevelOver(const Platform::Transform& transform);

protected:
    void Awake() override;

private:
    Platform::Subscription _started;
    Platform::Subscription _completed;
    Platform::Subscription _failed;
};

}  // namespace Hypercasual::Template::UI
