#pragma once

#include <array>
#include <optional>

#include "platform/audio/AudioMixer.h"

namespace Platform {

/// The mixer of headless runs: plays nothing, but reports each voice as playing for exactly its clip's
/// length of the clock given by `SetClock` (the game's unscaled time, as a device plays on in slow motion
/// and pauses), and for ever when looping. Has the same channel count as a device.
class NullAudioMixer final : public AudioMixer {
public:
    AudioVoice Play(const AudioClip& clip, bool loop, const VoiceMix& mix) override;
    void Stop(AudioVoice voice) override;
    void StopAll() override;
    bool IsPlaying(AudioVoice voice) const override;
    void SetMix(AudioVoice voice, const VoiceMix& mix) override;
    void SetClock(double unscaledSeconds) override { _now = unscaledSeconds; }
    std::string name() const override { return "null"; }

    /// The mix a playing voice was last given; none once it ended.
    std::optional<VoiceMix> MixOf(AudioVoice voice) const;
    int PlayingCount() const;

private:
    struct Channel {
        std::uint32_t generation = 0;
        bool active = false;
        bool loop = false;
        double start = 0.0;
        double length = 0.0;
        VoiceMix mix;
    };
    const Channel* Find(AudioVoice voice) const;
    bool Sounding(const Channel& channel) const;

    std::array<Channel, kChannels> _channels;
    double _now = 0.0;
};

}  // namespace Platform
