#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/loop/EngineSystem.h"
#include "platform/scene/Ref.h"

namespace Platform {

class AudioClip;
class AudioListener;
class AudioSource;

/// The engine's sound: owns the mixer (the null mixer until the app gives it a device), keeps the voices
/// of every `AudioSource`, and once per frame, after `LateUpdate`, mixes each voice from where its source
/// and the listener ended the frame. Voices whose source was destroyed are cut. Created on first use
/// (`Engine::System<AudioSystem>()`).
class AudioSystem final : public EngineSystem {
public:
    /// After the tweens and animators, which move sources and listeners.
    static constexpr int kOrder = 300;

    /// A voice as the mixer has it, for tests and tools.
    struct Voice {
        Ref<AudioSource> source;
        Ref<AudioClip> clip;
        bool oneShot = false;
        VoiceMix mix;  // master volume included
    };

    AudioSystem();
    ~AudioSystem() override;

    int Order() const override { return kOrder; }
    void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;
    void EndOfFrameUpdate() override;

    /// Replaces the mixer; every voice of the old one stops. The app chooses it at start-up.
    void SetMixer(std::unique_ptr<AudioMixer> mixer);
    AudioMixer& mixer() { return *_mixer; }

    /// Scales every voice (0 to 1; 1 by default), from the next mix on.
    float masterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);
    /// Silences every voice while set (but those of sources that bypass it), keeping the master volume;
    /// voices keep time meanwhile.
    bool muted() const { return _muted; }
    void SetMuted(bool muted) { _muted = muted; }

    /// The ears: the first listener enabled among those still active and enabled; null when there is none,
    /// and positional sounds are then heard flat.
    AudioListener* listener() const;
    /// The voices still playing.
    std::vector<Voice> PlayingVoices();

private:
    friend class AudioSource;
    friend class AudioListener;

    struct Entry {
        Ref<AudioSource> source;
        Ref<AudioClip> clip;
        AudioVoice voice;
        float volumeScale = 1.0f;
        bool oneShot = false;
        VoiceMix mix;
    };

    /// Starts `clip` on `source`: the source's own clip replaces its previous one, a one-shot adds a voice.
    void Play(AudioSource& source, AudioClip& clip, float volumeScale, bool oneShot);
    /// Stops every voice of `source`.
    void Stop(const AudioSource& source);
    bool IsPlaying(const AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(const AudioListener& listener);

    /// Hands the game's unscaled time to the mixer, so a play or a query in any part of a frame sees the
    /// frame's time.
    void SyncClock();
    VoiceMix MixFor(const AudioSource& source, float volumeScale, const ListenerPose* listener) const;
    bool ListenerPoseNow(ListenerPose& pose) const;

    std::unique_ptr<AudioMixer> _mixer;
    std::vector<Entry> _entries;
    std::vector<Ref<AudioListener>> _listeners;
    float _masterVolume = 1.0f;
    bool _muted = false;
};

}  // namespace Platform
