/*
 * Keeps one looping audio source in step with the wanted mood and the music switch. SetMood and
 * SetMusicOn only record a wish; Update compares it with _playingMood each frame and moves _fade
 * up or down, changing the clip once the fade has reached 0. The source's volume is the track's
 * own volume times _fade, so a change of track happens in silence.
 */
#include "core/sfx/MusicController.h"

#include <algorithm>

#include "core/sfx/SfxSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/AssetDatabase.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/services/PlayerPrefs.h"

namespace Hypercasual::Template::Sfx {

bool MusicController::IsMusicOn() {
    return Platform::PlayerPrefs::GetInt(kMusicKey, 1) != 0;
}

void MusicController::SetMusicOn(bool on) {
    Platform::PlayerPrefs::SetInt(kMusicKey, on ? 1 : 0);
}

void MusicController::Awake() {
    auto* source = gameObject().AddComponent<Platform::AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    source->bypassMute = true;
    source->volume = 0.0f;
    _source = source;
}

void MusicController::SetMood(const std::string& mood) {
    _mood = mood;
}

float MusicController::CurrentVolume() const {
    const Platform::AudioSource* source = _source.Get();
    return source ? source->volume : 0.0f;
}

std::string MusicController::WantedMood() const {
    if (!IsMusicOn()) return {};
    const MusicParams* params = SfxSettings::Required().Music().Find(_mood);
    // A mood with no entry or an empty clip path gives the empty string, which Update treats as
    // silence to fade towards.
    return params && !params->Clip().empty() ? _mood : std::string();
}

void MusicController::StartTrack(const std::string& mood) {
    Platform::AudioSource* source = _source.Get();
    const MusicParams* params = SfxSettings::Required().Music().Find(mood);
    if (!source || !params) return;
    // Read on first play (a DataError for a broken file, as for any asset).
    source->clip = Platform::Engine::Current().assets().Load<Platform::AudioClip>(params->Clip());
    _trackVolume = std::clamp(params->Volume(), 0.0f, 1.0f);
    _fade = 0.0f;
    source->volume = 0.0f;
    source->Play();
    // Set last, so a load that throws does not mark the new mood as playing.
    _playingMood = mood;
}

void MusicController::Update() {
    Platform::AudioSource* source = _source.Get();
    if (!source) return;
    const std::string wanted = WantedMood();
    if (wanted.empty() && !IsMusicOn()) {
        // Off means off now, not after a fade.
        if (!_playingMood.empty()) source->Stop();
        _playingMood.clear();
        _fade = 0.0f;
        source->volume = 0.0f;
        return;
    }
    _sinceAwake += Platform::Time::UnscaledDeltaTime();
    if (_sinceAwake < kFirstTrackDelay) return;
    // With 0.6 s per fade, a frame of 0.03 s moves _fade by 0.05, so the whole way takes 20
    // frames.
    const float step = Platform::Time::UnscaledDeltaTime() / kFadeSeconds;
    // Also taken when the wanted mood returns during its own fade-out: the track climbs again from
    // the level it had reached, without restarting.
    if (wanted == _playingMood) {
        _fade = std::min(1.0f, _fade + step);
    } else if (_playingMood.empty()) {
        StartTrack(wanted);
    } else {
        _fade = std::max(0.0f, _fade - step);
        if (_fade <= 0.0f) {
            source->Stop();
            _playingMood.clear();
            if (!wanted.empty()) StartTrack(wanted);
        }
    }
    source->volume = _trackVolume * _fade;
}

}  // namespace Hypercasual::Template::Sfx
