/*
 * Enters the listener in the audio system's list when it is enabled and takes it out again on
 * disable.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/loop/Engine.h"

namespace Platform {

void AudioListener::OnEnable() {
    Engine::Current().System<AudioSystem>().AddListener(*this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* system = Engine::Current().FindSystem<AudioSystem>()) system->RemoveListener(*this);
}

}  // namespace Platform
