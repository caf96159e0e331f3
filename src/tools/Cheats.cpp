/*
 * Polls the developer key combinations each frame and acts on the running level or on the saved
 * progression.
 */
#include "tools/Cheats.h"

#include "platform/input/Input.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"

namespace Hypercasual::Template::GameplaySystem {

using Platform::Input;
using Platform::KeyCode;

void Cheats::Update() {
    Gameplay* gameplay = Gameplay::Instance();
    if (!gameplay) return;
    const bool shiftHeld = Input::GetKey(KeyCode::LeftShift);
    // Shift may be held beforehand; the level acts once per press of the letter, and nothing
    // happens without a current level.
    if (shiftHeld && Input::GetKeyDown(KeyCode::W)) {
        if (Level* level = gameplay->CurrentLevel()) level->CompleteLevel();
    }
    if (shiftHeld && Input::GetKeyDown(KeyCode::S)) {
        if (Level* level = gameplay->CurrentLevel()) level->FailLevel();
    }
    // Both keys must go down in the same frame, so holding Shift first does not count.
    if (Input::GetKeyDown(KeyCode::LeftShift) && Input::GetKeyDown(KeyCode::E)) {
        gameplay->Progression().AddLevels(5);
        gameplay->Progression().Save();
    }
}

}  // namespace Hypercasual::Template::GameplaySystem
