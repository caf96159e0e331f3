#pragma once

#include "core/SingletonMono.h"

namespace Hypercasual::Template::Services {

/// The level events for analytics. The events themselves arrive with the analytics capability.
class GameAnaylticsProxy final : public Utilities::SingletonMono<GameAnaylticsProxy> {
public:
    PLATFORM_TYPE(GameAnaylticsProxy)

    void LevelStart(int index, int listIndex) {}
    void LevelCompleted(int index, int listIndex, int moneyCollected) {}
    void LevelFailed(int index, int listIndex, int moneyCollected) {}
};

}  // namespace Hypercasual::Template::Services
