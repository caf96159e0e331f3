#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace Platform {

/// Plays clips from its object's position. The fields may change while it plays: volume, spatial blend and
/// distances apply from the next mix (the end of the frame); `loop` is read when `Play` starts the clip.
/// Only an active and enabled source plays; disabling or destroying it stops its sounds.
class AudioSource final : public Component {
public:
    PLATFORM_TYPE(AudioSource)

    /// What `Play` plays.
    Ref<AudioClip> clip;
    /// 0 to 1.
    float volume = 1.0f;
    bool loop = false;
    /// 0 flat (same loudness everywhere, centred), 1 positional (by distance and direction from the
    /// listener); between blends the two.
    float spatialBlend = 0.0f;
    /// A positional sound is at full volume within this distance...
    float minDistance = 1.0f;
    /// ...and gets no quieter beyond this one.
    float maxDistance = 500.0f;
    /// Plays `clip` whenever the source becomes active and enabled.
    bool playOnAwake = true;
    /// Heard while `AudioSystem::SetMuted` silences the rest: music, which has a switch of its own.
    bool bypassMute = false;

    void Reflect(Fields& fields) override;

    /// Plays `clip` from its beginning, replacing what `Play` started before; one-shots go on. Does nothing
    /// without a clip or while the source is inactive or disabled.
    void Play();
    /// Stops the clip and every one-shot.
    void Stop();
    /// Plays `oneShotClip` once on top of whatever plays (several may overlap), at `volume` times
    /// `volumeScale`, placed like the source; never loops. Null is ignored.
    void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1.0f);
    /// The clip or any one-shot still sounding.
    bool isPlaying() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Platform
