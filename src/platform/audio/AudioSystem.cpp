/*
 * Keeps one entry per started voice, tying a source and clip to the mixer's voice handle, and
 * drives the mixer from those entries. Sources start and stop voices through `Play` and `Stop`;
 * `FrameUpdate` drops entries whose voice ended or whose source is gone, and `EndOfFrameUpdate`
 * recomputes gain and pan. The clock is handed to the mixer before voices are started or queried,
 * because a mixer that keeps time itself judges endings by it.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioMixer.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Transform.h"

namespace Platform {

AudioSystem::AudioSystem() : _mixer(std::make_unique<NullAudioMixer>()) {}

AudioSystem::~AudioSystem() {
    _mixer->StopAll();
}

void AudioSystem::SetMixer(std::unique_ptr<AudioMixer> mixer) {
    if (!mixer) mixer = std::make_unique<NullAudioMixer>();
    // Voice handles mean something only to the mixer that issued them, so the old one is silenced
    // and the entries dropped before the swap; kept entries would address unrelated channels of
    // the new mixer.
    _mixer->StopAll();
    _entries.clear();
    _mixer = std::move(mixer);
    SyncClock();
}

void AudioSystem::SetMasterVolume(float volume) {
    // `std::clamp` passes NaN through, so NaN is turned into silence first.
    _masterVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::SyncClock() {
    if (Engine::HasCurrent()) _mixer->SetClock(Engine::Current().time().unscaledTime);
}

AudioListener* AudioSystem::listener() const {
    for (const auto& ref : _listeners) {
        if (AudioListener* l = ref.Get(); l && l->IsActiveAndEnabled()) return l;
    }
    return nullptr;
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Removing before appending prevents duplicates and puts a listener added again last, so
    // `listener()` prefers those added earlier.
    std::erase_if(_listeners, [&](const Ref<AudioListener>& l) { return !l || l.Get() == &listener; });
    _listeners.emplace_back(&listener);
}

void AudioSystem::RemoveListener(const AudioListener& listener) {
    std::erase_if(_listeners, [&](const Ref<AudioListener>& l) { return !l || l.Get() == &listener; });
}

bool AudioSystem::ListenerPoseNow(ListenerPose& pose) const {
    const AudioListener* l = listener();
    if (!l) return false;
    pose.position = l->transform().position();
    pose.rotation = l->transform().rotation();
    return true;
}

VoiceMix AudioSystem::MixFor(const AudioSource& source, float volumeScale,
                             const ListenerPose* listener) const {
    VoiceMix mix = SourceMix(source.spatialBlend, source.minDistance, source.maxDistance, listener,
                             source.transform().position());
    const float volume = std::isnan(source.volume) ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f);
    const float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
    const float master = _muted && !source.bypassMute ? 0.0f : _masterVolume;
    // A scale above 1 can lift a quiet source, but the product stops at full level: spatial gain
    // 0.5, volume 0.8, scale 2 and master 0.5 give 0.4, while scale 8 would give 1.6 and is cut to
    // 1.
    mix.gain = std::clamp(mix.gain * volume * scale * master, 0.0f, 1.0f);
    return mix;
}

void AudioSystem::Play(AudioSource& source, AudioClip& clip, float volumeScale, bool oneShot) {
    SyncClock();
    // Runs before the empty-clip check, so starting an empty clip still ends the source's previous
    // one. Voices are stopped before the erase because the entry holds the handle needed to stop
    // them.
    if (!oneShot) {
        for (Entry& e : _entries) {
            if (!e.oneShot && e.source.Get() == &source) _mixer->Stop(e.voice);
        }
        std::erase_if(_entries, [&](const Entry& e) { return !e.oneShot && e.source.Get() == &source; });
    }
    if (clip.samples() == 0) return;
    ListenerPose pose;
    const bool heard = ListenerPoseNow(pose);
    const VoiceMix mix = MixFor(source, volumeScale, heard ? &pose : nullptr);
    const AudioVoice voice = _mixer->Play(clip, !oneShot && source.loop, mix);
    if (!voice) return;  // every channel busy: dropped, as on a device
    _entries.push_back(Entry{&source, &clip, voice, volumeScale, oneShot, mix});
}

void AudioSystem::Stop(const AudioSource& source) {
    for (Entry& e : _entries) {
        if (e.source.Get() == &source) _mixer->Stop(e.voice);
    }
    std::erase_if(_entries, [&](const Entry& e) { return e.source.Get() == &source; });
}

bool AudioSystem::IsPlaying(const AudioSource& source) {
    SyncClock();
    return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) {
        return e.source.Get() == &source && _mixer->IsPlaying(e.voice);
    });
}

std::vector<AudioSystem::Voice> AudioSystem::PlayingVoices() {
    SyncClock();
    std::vector<Voice> out;
    for (const Entry& e : _entries) {
        if (e.source && _mixer->IsPlaying(e.voice)) out.push_back(Voice{e.source, e.clip, e.oneShot, e.mix});
    }
    return out;
}

void AudioSystem::FrameUpdate(float deltaTime, float unscaledDeltaTime) {
    SyncClock();
    std::erase_if(_entries, [&](const Entry& e) {
        if (!e.source) {
            _mixer->Stop(e.voice);  // destroyed without a chance to stop it
            return true;
        }
        return !_mixer->IsPlaying(e.voice);
    });
}

void AudioSystem::EndOfFrameUpdate() {
    if (_entries.empty()) return;
    ListenerPose pose;
    const bool heard = ListenerPoseNow(pose);
    for (Entry& e : _entries) {
        const AudioSource* source = e.source.Get();
        if (!source) {
            // The entry stays, silenced, until the next `FrameUpdate` erases it.
            _mixer->Stop(e.voice);
            continue;
        }
        const VoiceMix mix = MixFor(*source, e.volumeScale, heard ? &pose : nullptr);
        // Exact comparison is enough here: unchanged inputs give the same floats, so the mixer is
        // called only when gain or pan differs.
        if (mix.gain == e.mix.gain && mix.pan == e.mix.pan) continue;
        e.mix = mix;
        _mixer->SetMix(e.voice, mix);
    }
}

}  // namespace Platform
