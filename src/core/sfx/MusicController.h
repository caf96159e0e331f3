#pragma once

#include <string>

#include "core/SingletonMono.h"
#include "platform/scene/Ref.h"

namespace Platform {
class AudioSource;
}

namespace Hypercasual::Template::Sfx {

/// Plays the looping music of the current mood (`SfxSettings.Music`): the menu's on the start and end
/// screens, the level's own while it is played. A change of mood fades the old track out and the new one
/// in; the music switch (its own preference, apart from the sound switch, which leaves the music alone)
/// stops it at once. Music keeps playing while the game is paused: it follows real time.
class MusicController final : public Utilities::SingletonMono<MusicController> {
public:
    PLATFORM_TYPE(MusicController)

    static constexpr const char* kMenuMood = "menu";
    static constexpr const char* kRunMood = "run";
    /// Preference: 0 while the player has switched the music off (absent: on).
    static constexpr const char* kMusicKey = "music";
    /// Seconds a track takes to fade out, and the next to fade in.
    static constexpr float kFadeSeconds = 0.6f;
    /// Seconds after the game starts before the first track is read and played: the first picture comes
    /// first.
    static constexpr float kFirstTrackDelay = 0.3f;

    static bool IsMusicOn();
    /// Keeps the switch in the preferences; the music follows in the next frame.
    static void SetMusicOn(bool on);

    /// The mood whose music should play; an unknown mood is silence.
    void SetMood(const std::string& mood);
    const std::string& Mood() const { return _mood; }
    /// The mood whose track is sounding (fading included), empty while silent.
    const std::string& PlayingMood() const { return _playingMood; }
    /// The volume the track plays at now, fades included.
    float CurrentVolume() const;

protected:
    void Awake() override;
    void Update() override;

private:
    /// The mood that should sound now: the chosen one with the switch on and a track authored, else none.
    std::string WantedMood() const;
    void StartTrack(const std::string& mood);

    Platform::Ref<Platform::AudioSource> _source;
    std::string _mood = kMenuMood;
    std::string _playingMood;
    float _trackVolume = 0.0f;
    float _sinceAwake = 0.0f;
    // 0 to 1: how far the playing track has faded in; falls while the next one waits.
    float _fade = 0.0f;
};

}  // namespace Hypercasual::Template::Sfx
