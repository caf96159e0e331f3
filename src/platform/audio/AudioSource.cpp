/*
 * Passes play and stop requests to the engine's `AudioSystem`, which holds the voices; a source
 * keeps only its settings. Both ways of starting a sound are ignored while the source is inactive
 * or disabled.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/data/Reflect.h"
#include "platform/loop/Engine.h"

namespace Platform {

void AudioSource::Reflect(Fields& f) {
    f("clip", clip)("volume", volume)("loop", loop)("spatialBlend", spatialBlend)("minDistance", minDistance)(
        "maxDistance", maxDistance)("playOnAwake", playOnAwake)(
        "bypassMute", bypassMute);
}

void AudioSource::Play() {
    AudioClip* c = clip.Get();
    if (!c || !IsActiveAndEnabled()) return;
    Engine::Current().System<AudioSystem>().Play(*this, *c, 1.0f, false);
}

void AudioSource::Stop() {
    // Without an audio system no voice can exist, so there is nothing to stop. `isPlaying` treats
    // that case the same way and answers false.
    if (AudioSystem* system = Engine::Current().FindSystem<AudioSystem>()) system->Stop(*this);
}

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale) {
    if (!oneShotClip || !IsActiveAndEnabled()) return;
    Engine::Current().System<AudioSystem>().Play(*this, *oneShotClip, volumeScale, true);
}

bool AudioSource::isPlaying() const {
    AudioSystem* system = Engine::Current().FindSystem<AudioSystem>();
    return system && system->IsPlaying(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace Platform
