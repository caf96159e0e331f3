/*
 * Keeps time by arithmetic alone: a channel records when its clip started and how long it lasts.
 * Nothing is switched off when a clip ends; each query compares the span with `_now`, so answers
 * are as current as the last `SetClock`.
 */
#include "platform/audio/NullAudioMixer.h"

#include "platform/audio/AudioClip.h"

namespace Platform {

AudioVoice NullAudioMixer::Play(const AudioClip& clip, bool loop, const VoiceMix& mix) {
    if (clip.samples() == 0) return {};
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        Channel& channel = _channels[i];
        if (Sounding(channel)) continue;
        // Raising the generation makes voices from the channel's earlier sounds stale. The first
        // play on a channel gets generation 1.
        channel = Channel{channel.generation + 1, true, loop, _now, clip.lengthExact(), mix};
        return AudioVoice{static_cast<std::uint32_t>(i + 1), channel.generation};
    }
    return {};
}

const NullAudioMixer::Channel* NullAudioMixer::Find(AudioVoice voice) const {
    if (voice.channel == 0 || voice.channel > _channels.size()) return nullptr;
    const Channel& channel = _channels[voice.channel - 1];
    return channel.generation == voice.generation ? &channel : nullptr;
}

bool NullAudioMixer::Sounding(const Channel& channel) const {
    // A 2 second clip started at 10.0 still sounds at 11.9 and is over at 12.0, when `Play` may
    // reuse its channel.
    return channel.active && (channel.loop || _now - channel.start < channel.length);
}

void NullAudioMixer::Stop(AudioVoice voice) {
    if (Find(voice)) _channels[voice.channel - 1].active = false;
}

void NullAudioMixer::StopAll() {
    for (Channel& channel : _channels) channel.active = false;
}

bool NullAudioMixer::IsPlaying(AudioVoice voice) const {
    const Channel* channel = Find(voice);
    return channel && Sounding(*channel);
}

void NullAudioMixer::SetMix(AudioVoice voice, const VoiceMix& mix) {
    if (IsPlaying(voice)) _channels[voice.channel - 1].mix = mix;
}

std::optional<VoiceMix> NullAudioMixer::MixOf(AudioVoice voice) const {
    if (!IsPlaying(voice)) return std::nullopt;
    return _channels[voice.channel - 1].mix;
}

int NullAudioMixer::PlayingCount() const {
    int count = 0;
    for (const Channel& channel : _channels) count += Sounding(channel) ? 1 : 0;
    return count;
}

}  // namespace Platform
