#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Hypercasual::Template::Sfx {

/// Starts its object's audio source when created and removes the object once the source falls silent.
class SfxMono final : public Platform::Component {
public:
    PLATFORM_TYPE(SfxMono)

    Platform::AudioSource* AudioSource() const { return _audioSource.Get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    Platform::Ref<Platform::AudioSource> _audioSource;
};

}  // namespace Hypercasual::Template::Sfx
