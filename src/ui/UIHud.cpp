/*
 * Finds the level above the HUD and hides the HUD until that level starts.
 */
#include "ui/UIHud.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "progression/Level.h"

namespace Hypercasual::Template::UI {

void UIHud::Awake() {
    GameplaySystem::Level* level = nullptr;
    // The search begins at the parent and stops at the nearest Level.
    for (Platform::Transform* t = transform().parent(); t && !level; t = t->parent())
        level = t->gameObject().GetComponent<GameplaySystem::Level>();
    using GameplaySystem::LevelState;
    // A level already started or ended leaves the HUD visible, with no subscription.
    if (!level || level->LevelState() == LevelState::Started || level->LevelState() == LevelState::End) return;
    _started = level->LevelStarted.Subscribe([this] { gameObject().SetActive(true); });
    gameObject().SetActive(false);
}

}  // namespace Hypercasual::Template::UI
