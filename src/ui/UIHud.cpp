/*
 * Ties the HUD's visibility to the nearest Level above it in the hierarchy. Awake subscribes to
 * that level's events and sets the first visibility from its current state. With no Level above,
 * the object is left as it is.
 */
#include "ui/UIHud.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "progression/Level.h"

namespace Hypercasual::Template::UI {

GameplaySystem::Level* UIHud::LevelAbove(const Platform::Transform& transform) {
    // Starts at the parent, so a Level on the same object is not found.
    for (Platform::Transform* t = transform.parent(); t; t = t->parent())
        if (auto* level = t->gameObject().GetComponent<GameplaySystem::Level>()) return level;
    return nullptr;
}

bool UIHud::IsLevelOver(const Platform::Transform& transform) {
    const GameplaySystem::Level* level = LevelAbove(transform);
    return level && level->LevelState() == GameplaySystem::LevelState::End;
}

void UIHud::Awake() {
    GameplaySystem::Level* level = LevelAbove(transform());
    if (!level) return;
    const auto hide = [this] { gameObject().SetActive(false); };
    // Subscribed before the state checks below can return, so a HUD that wakes in a running level
    // still hides at its end.
    _completed = level->LevelCompleted.Subscribe(hide);
    _failed = level->LevelFailed.Subscribe(hide);
    using GameplaySystem::LevelState;
    if (level->LevelState() == LevelState::End) {
        hide();
        return;
    }
    if (level->LevelState() == LevelState::Started) return;
    _started = level->LevelStarted.Subscribe([this] { gameObject().SetActive(true); });
    gameObject().SetActive(false);
}

}  // namespace Hypercasual::Template::UI
