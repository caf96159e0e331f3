#include "platform/scene/Component.h"

#include "platform/loop/Engine.h"

namespace Platform {

Component::~Component() = default;

Transform& Component::transform() const {
    return _gameObject->transform();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_gameObject) Engine::Current().OnSetEnabled(*this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _gameObject->activeInHierarchy();
}

void Component::StartRoutine(Routine routine) {
    Engine::Current().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    Engine::Current().StopRoutines(*this);
}

}  // namespace Platform
