/*
 * Forwards each pointer query to the current engine's UiSystem, which is looked up anew on every
 * call. The component therefore keeps no state of its own, and its methods need an engine to be
 * current.
 */
#include "platform/ui/EventSystem.h"

#include "platform/loop/Engine.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

namespace {
UiSystem& Ui() {
    return Engine::Current().System<UiSystem>();
}
}  // namespace

bool EventSystem::IsPointerOverUI() const {
    return Ui().IsPointerOverUI();
}

bool EventSystem::IsPointerOverUI(int fingerId) const {
    return Ui().IsPointerOverUI(fingerId);
}

bool EventSystem::IsPointerOverUI(const glm::vec2& screenPosition) const {
    return Ui().IsPointerOverUI(screenPosition);
}

GameObject* EventSystem::Raycast(const glm::vec2& screenPosition) const {
    return Ui().Raycast(screenPosition);
}

}  // namespace Platform
