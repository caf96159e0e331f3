#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/Spatialization.h"

namespace Platform {

class AudioClip;

/// One play of a clip on a mixer channel. A voice goes stale once its channel plays something else, so an
/// old voice never stops or reports a later sound. The default voice is none.
struct AudioVoice {
    std::uint32_t channel = 0;  // 1-based; 0 is no voice
    std::uint32_t generation = 0;

    explicit operator bool() const { return channel != 0; }
    friend bool operator==(const AudioVoice&, const AudioVoice&) = default;
};

/// Where sounds go: the sound device (`SdlAudioMixer`) or nowhere, keeping time (`NullAudioMixer`). The
/// `AudioSystem` owns one and is its only caller, on the main thread.
class AudioMixer {
public:
    /// Every mixer has this many channels, so a headless run drops the same overlapping sounds as a device.
    static constexpr int kChannels = 32;

    virtual ~AudioMixer() = default;

    /// Starts `clip` from its beginning on a free channel with `mix` (gain 0 to 1, master volume included).
    /// Gives no voice when every channel is busy (the sound is dropped) or the clip is empty.
    virtual AudioVoice Play(const AudioClip& clip, bool loop, const VoiceMix& mix) = 0;
    /// Silences the voice; a stale or ended voice is ignored.
    virtual void Stop(AudioVoice voice) = 0;
    virtual void StopAll() = 0;
    /// True until the clip has played to its end (never, when looping) or the voice was stopped.
    virtual bool IsPlaying(AudioVoice voice) const = 0;
    /// Changes a playing voice's gain and pan.
    virtual void SetMix(AudioVoice voice, const VoiceMix& mix) = 0;
    /// The game's unscaled time in seconds, for a mixer that keeps time itself; a device has its own clock.
    virtual void SetClock(double unscaledSeconds) {}
    /// "null", or "sdl:" and the SDL audio driver in use.
    virtual std::string name() const = 0;
};

}  // namespace Platform
