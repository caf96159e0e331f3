/*
 * Plays the object's audio source on Awake, then polls it each frame to learn when to remove the
 * object.
 */
#include "core/sfx/SfxMono.h"

#include "platform/scene/GameObject.h"

namespace Hypercasual::Template::Sfx {

void SfxMono::Awake() {
    _audioSource = GetComponent<Platform::AudioSource>();
    if (auto* source = _audioSource.Get()) source->Play();
}

void SfxMono::Update() {
    const Platform::AudioSource* source = _audioSource.Get();
    // A missing source counts as finished, so no empty object lingers.
    if (!source || !source->isPlaying()) Platform::Destroy(&gameObject());
}

}  // namespace Hypercasual::Template::Sfx
