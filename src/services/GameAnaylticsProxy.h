#pragma once

#include "core/SingletonMono.h"

namespace Hypercasual::Template::Services {

/// The level events for analytics. This stand-in sends no event: it records every call in `ServiceCalls`,
/// as "GameAnaylticsProxy.<operation>(<arguments>)".
class GameAnaylticsProxy final : public Utilities::SingletonMono<GameAnaylticsProxy> {
public:
    PLATFORM_TYPE(GameAnaylticsProxy)

    void LevelStart(int index, int listIndex);
    void LevelCompleted(int index, int listIndex, int moneyCollected = 0);
    void LevelFailed(int index, int listIndex, int moneyCollected = 0);
};

}  // namespace Hypercasual::Template::Services
