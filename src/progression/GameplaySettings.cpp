#include "progression/GameplaySettings.h"

#include "platform/data/Reflect.h"

namespace Hypercasual::Template::GameplaySystem {

void GameplaySettings::Reflect(Platform::Fields& f) {
    f("gameplayInitialLoading", gameplayInitialLoading)("levelInitialLoading", levelInitialLoading)(
        "levelsRepeatableIndex", levelsRepeatableIndex)("levels", levels);
}

}  // namespace Hypercasual::Template::GameplaySystem
