/*
 * Keeps a component's enabled state and passes changes and routine stops to the current scene
 * host, which acts on them.
 */
#include "platform/scene/Component.h"

#include "platform/scene/SceneHost.h"

namespace Platform {

Component::~Component() = default;

Transform& Component::transform() const {
    return _gameObject->transform();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before attachment there is no object, so only the flag changes.
    if (_gameObject) SceneHost::Current().OnSetEnabled(*this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _gameObject->activeInHierarchy();
}

void Component::StopAllRoutines() {
    SceneHost::Current().StopRoutines(*this);
}

}  // namespace Platform
