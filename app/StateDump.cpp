#include "StateDump.h"

#include "platform/data/JsonUtility.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"

namespace Walkers {

using namespace Hypercasual::Template::GameplaySystem;

Platform::Json DumpState() {
    Platform::Json state = Platform::Json::object();
    Gameplay* gameplay = Gameplay::Instance();
    if (!gameplay) {
        state["progression"] = nullptr;
        state["gameplay"] = nullptr;
        state["level"] = nullptr;
        return state;
    }
    state["progression"] = Platform::Json::parse(Platform::JsonUtility::ToJson(gameplay->Progression()));
    state["gameplay"] = {
        {"SelectedLevelIndex", gameplay->SelectedLevelIndex()},
        {"LevelPerSession", gameplay->LevelPerSession()},
        {"IsRestartedLevel", gameplay->IsRestartedLevel()},
        {"ProgressionLevelIndex", gameplay->ProgressionLevelIndex()},
        {"ListedLevelIndex", gameplay->ListedLevelIndex()},
        {"DisplayingLevelIndex", gameplay->DisplayingLevelIndex()},
    };
    if (Level* level = gameplay->CurrentLevel()) {
        state["level"] = {
            {"LevelState", std::string(LevelStateName(level->LevelState()))},
            {"CollectedMoney", level->CollectedMoney()},
        };
    } else {
        state["level"] = nullptr;
    }
    return state;
}

}  // namespace Walkers
