/*
 * Lists the stages a level can be in and gives each one its text; a value outside the four, such
 * as one cast from 7, reads as "None".
 */
#pragma once

#include <string_view>

namespace Hypercasual::Template::GameplaySystem {

enum class LevelState : int { None = 0, PreStarted = 1, Started = 2, End = 3 };

constexpr std::string_view LevelStateName(LevelState state) {
    switch (state) {
        case LevelState::None:
            return "None";
        case LevelState::PreStarted:
            return "PreStarted";
        case LevelState::Started:
            return "Started";
        case LevelState::End:
            return "End";
    }
    return "None";
}

}  // namespace Hypercasual::Template::GameplaySystem
