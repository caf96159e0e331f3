#include "services/GameAnaylticsProxy.h"

#include <fmt/format.h>

#include "services/ServiceCalls.h"

namespace Hypercasual::Template::Services {

void GameAnaylticsProxy::LevelStart(int index, int listIndex) {
    ServiceCalls::Record(fmt::format("GameAnaylticsProxy.LevelStart({}, {})", index, listIndex));
}

void GameAnaylticsProxy::LevelCompleted(int index, int listIndex, int moneyCollected) {
    ServiceCalls::Record(
        fmt::format("GameAnaylticsProxy.LevelCompleted({}, {}, {})", index, listIndex, moneyCollected));
}

void GameAnaylticsProxy::LevelFailed(int index, int listIndex, int moneyCollected) {
    ServiceCalls::Record(
        fmt::format("GameAnaylticsProxy.LevelFailed({}, {}, {})", index, listIndex, moneyCollected));
}

}  // namespace Hypercasual::Template::Services
