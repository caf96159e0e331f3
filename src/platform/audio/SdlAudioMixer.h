#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"

namespace Platform {

/// The sound device through SDL2_mixer: 44.1 kHz 16-bit stereo, `kChannels` channels, each voice's volume
/// and balance set per channel. Each clip is converted to the device's format on its first play and kept
/// until the clip goes away. SDL stays inside this class's source file. Only one can be open at a time.
class SdlAudioMixer final : public AudioMixer {
public:
    /// Opens the device on the SDL audio driver `driver` ("dummy", "disk"); empty lets SDL choose
    /// (SDL_AUDIODRIVER, else the first driver that works). Gives null, with SDL's reason in `error`, when
    /// it cannot open.
    static std::unique_ptr<SdlAudioMixer> Open(const std::string& driver, std::string& error);
    /// The device SDL chooses; when none opens (no sound card), SDL's dummy driver, which plays silently
    /// in real time so sounds still end on time, with an information line in the log. Null, with an error
    /// line, when even that fails.
    static std::unique_ptr<SdlAudioMixer> OpenWithFallback();

    /// Halts every channel and closes the device.
    ~SdlAudioMixer() override;

    AudioVoice Play(const AudioClip& clip, bool loop, const VoiceMix& mix) override;
    void Stop(AudioVoice voice) override;
    void StopAll() override;
    bool IsPlaying(AudioVoice voice) const override;
    void SetMix(AudioVoice voice, const VoiceMix& mix) override;
    std::string name() const override;

    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy", "disk").
    const std::string& driver() const;
    /// Clips converted and kept for playing.
    int cachedClipCount() const;

private:
    struct Impl;
    SdlAudioMixer();
    std::unique_ptr<Impl> _impl;
};

}  // namespace Platform
