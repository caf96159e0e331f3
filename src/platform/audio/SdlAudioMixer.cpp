/*
 * Plays clips through SDL_mixer. `Open` starts SDL audio and records the device's format; `Play`
 * picks an idle channel, gets the clip's converted chunk from a cache, sets the mix and starts it.
 * Voices carry a channel number and a generation, and later calls act only if both still match.
 * The cached samples must outlive any channel reading them, so chunks are freed, which halts their
 * channels, before their memory goes.
 */
#include "platform/audio/SdlAudioMixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/AudioClip.h"
#include "platform/loop/Log.h"

namespace Platform {

namespace {

constexpr int kFrequency = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kDeviceChannels = 2;
constexpr int kBufferFrames = 1024;  // about 23 ms at 44.1 kHz

// SDL_mixer's device and channels are global to the process, so this flag lets `Open` refuse a
// second mixer; the destructor clears it.
bool g_open = false;

SDL_AudioFormat ToSdl(SampleFormat format) {
    switch (format) {
        case SampleFormat::U8:
            return AUDIO_U8;
        case SampleFormat::S16:
            return AUDIO_S16LSB;
        case SampleFormat::S32:
            return AUDIO_S32LSB;
        case SampleFormat::F32:
            return AUDIO_F32LSB;
    }
    return AUDIO_S16LSB;
}

// Puts the index in the high 32 bits and the generation in the low ones: index 3, generation 2
// gives 0x300000002. Handles that differ only in generation get different keys, so they do not
// share a cached chunk.
std::uint64_t KeyOf(ObjectHandle handle) {
    return (static_cast<std::uint64_t>(handle.index) << 32) | handle.generation;
}

}  // namespace

struct SdlAudioMixer::Impl {
    struct CachedChunk {
        ObjectHandle clip;
        std::vector<Uint8> pcm;  // in the device's format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    struct Channel {
        std::uint32_t generation = 0;
        int volume = -1;  // last values given to SDL, so unchanged voices cost nothing per frame
        int left = -1;
        int right = -1;
    };

    std::string driver;
    int frequency = kFrequency;
    Uint16 format = kFormat;
    int channels = kDeviceChannels;
    std::map<std::uint64_t, CachedChunk> chunks;
    std::array<Channel, kChannels> voices;

    Mix_Chunk* ChunkFor(const AudioClip& clip);
    void DropChunksOfGoneClips();
    void Apply(int channel, const VoiceMix& mix);
    // True as long as no later sound took the channel; the voice itself may have ended already,
    // which `IsPlaying` checks separately.
    bool Owns(AudioVoice voice) const {
        return voice.channel != 0 && voice.channel <= voices.size() &&
               voices[voice.channel - 1].generation == voice.generation;
    }
};

// Looks the clip up by its handle and converts it only on a miss. Failures are not cached, so a
// clip that cannot be converted is tried, and logged, again at each play. The returned chunk
// belongs to the cache.
Mix_Chunk* SdlAudioMixer::Impl::ChunkFor(const AudioClip& clip) {
    const std::uint64_t key = KeyOf(clip.Handle());
    if (auto it = chunks.find(key); it != chunks.end()) return it->second.chunk;
    // Cleaning up only on a miss keeps repeated plays cheap; the samples of a destroyed clip may
    // stay in memory until another clip is first played.
    DropChunksOfGoneClips();

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, ToSdl(clip.sampleFormat()), static_cast<Uint8>(clip.channels()),
                          clip.frequency(), format, static_cast<Uint8>(channels), frequency) < 0) {
        Log::Error("Cannot convert sound '{}' for the device: {}", clip.assetPath(), SDL_GetError());
        return nullptr;
    }
    CachedChunk cached;
    cached.clip = clip.Handle();
    const std::vector<std::uint8_t>& data = clip.data();
    cvt.len = static_cast<int>(data.size());
    // SDL converts in place, and steps on the way can need more room than the result, so the
    // buffer is sized by `len_mult`. The clip's own data is copied in and stays unchanged.
    cached.pcm.resize(data.size() * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(cached.pcm.data(), data.data(), data.size());
    if (cvt.needed) {
        cvt.buf = cached.pcm.data();
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Error("Cannot convert sound '{}' for the device: {}", clip.assetPath(), SDL_GetError());
            return nullptr;
        }
        // Cuts the working buffer down to the converted sound, or the leftover bytes would be
        // played after it. For example, 1000 bytes of 8-bit mono at 44.1 kHz become 4000 bytes of
        // 16-bit stereo.
        cached.pcm.resize(static_cast<std::size_t>(cvt.len_cvt));
    }
    // This call does not copy the samples: the chunk points into `pcm`, which must not be resized
    // from here on.
    cached.chunk = Mix_QuickLoad_RAW(cached.pcm.data(), static_cast<Uint32>(cached.pcm.size()));
    if (!cached.chunk) {
        Log::Error("Cannot load sound '{}' into the mixer: {}", clip.assetPath(), Mix_GetError());
        return nullptr;
    }
    // Moving the entry hands over the vector's buffer without reallocating it, so the chunk's
    // pointer stays valid inside the map.
    return chunks.emplace(key, std::move(cached)).first->second.chunk;
}

void SdlAudioMixer::Impl::DropChunksOfGoneClips() {
    for (auto it = chunks.begin(); it != chunks.end();) {
        if (Object::Resolve(it->second.clip)) {
            ++it;
            continue;
        }
        // Erasing the entry releases the samples, so the chunk has to be freed before that.
        Mix_FreeChunk(it->second.chunk);  // halts any channel still playing it first
        it = chunks.erase(it);
    }
}

void SdlAudioMixer::Impl::Apply(int channel, const VoiceMix& mix) {
    Channel& state = voices[static_cast<std::size_t>(channel)];
    const float gain = std::isnan(mix.gain) ? 0.0f : std::clamp(mix.gain, 0.0f, 1.0f);
    // SDL takes whole steps up to `MIX_MAX_VOLUME`, which is 128, so a gain of 0.5 becomes 64. The
    // sides are scaled to 255 in the same way, where 0.5 rounds to 128.
    const int volume = static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
    const StereoGains stereo = PanToStereo(mix.pan);
    const int left = static_cast<int>(std::lround(stereo.left * 255.0f));
    const int right = static_cast<int>(std::lround(stereo.right * 255.0f));
    if (volume != state.volume) {
        Mix_Volume(channel, volume);
        state.volume = volume;
    }
    if (left != state.left || right != state.right) {
        Mix_SetPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
        state.left = left;
        state.right = right;
    }
}

SdlAudioMixer::SdlAudioMixer() : _impl(std::make_unique<Impl>()) {}

std::unique_ptr<SdlAudioMixer> SdlAudioMixer::Open(const std::string& driver, std::string& error) {
    if (g_open) {
        error = "an SDL mixer is already open";
        return nullptr;
    }
    // The override beats SDL_AUDIODRIVER from the environment; it is only needed while SDL picks the driver.
    if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    const int initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (initialised != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // No format changes allowed: SDL converts to the device, and the clips are converted to exactly this.
    if (Mix_OpenAudioDevice(kFrequency, kFormat, kDeviceChannels, kBufferFrames, nullptr, 0) != 0) {
        error = Mix_GetError();
        // The subsystem was started above, so a failed open has to give it back; the destructor
        // does the same for a successful one.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL_mixer opens with 8 channels by default, fewer than `kChannels`, and `Play` walks through
    // all of `kChannels`.
    Mix_AllocateChannels(kChannels);
    // The constructor is private, which `std::make_unique` cannot reach, so the object is created
    // with `new`.
    std::unique_ptr<SdlAudioMixer> mixer(new SdlAudioMixer());
    Impl& impl = *mixer->_impl;
    // `ChunkFor` converts clips to the values read back here.
    Mix_QuerySpec(&impl.frequency, &impl.format, &impl.channels);
    const char* name = SDL_GetCurrentAudioDriver();
    impl.driver = name ? name : "";
    g_open = true;
    return mixer;
}

std::unique_ptr<SdlAudioMixer> SdlAudioMixer::OpenWithFallback() {
    std::string error;
    if (auto mixer = Open("", error)) return mixer;
    // The dummy driver's error is kept apart, so the log can still give the reason the real device
    // failed.
    std::string dummyError;
    if (auto mixer = Open("dummy", dummyError)) {
        Log::Info("No sound device ({}): sounds play silently", error);
        return mixer;
    }
    Log::Error("Cannot open audio ({}; dummy driver: {}): sounds are not played", error, dummyError);
    return nullptr;
}

SdlAudioMixer::~SdlAudioMixer() {
    // The order matters: channels stop first, then the chunks are freed while the mixer is still
    // open, and only then do the device and the audio subsystem close.
    Mix_HaltChannel(-1);
    for (auto& [key, cached] : _impl->chunks) Mix_FreeChunk(cached.chunk);
    _impl->chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

AudioVoice SdlAudioMixer::Play(const AudioClip& clip, bool loop, const VoiceMix& mix) {
    if (clip.samples() == 0) return {};
    int channel = -1;
    for (int i = 0; i < kChannels; ++i) {
        if (!Mix_Playing(i)) {
            channel = i;
            break;
        }
    }
    if (channel < 0) return {};
    Mix_Chunk* chunk = _impl->ChunkFor(clip);
    if (!chunk) return {};
    // The mix goes on before the sound starts, so a distant sound never blips at full volume. SDL_mixer
    // drops a channel's panning when its sound ends, so it is always set anew.
    Impl::Channel& state = _impl->voices[static_cast<std::size_t>(channel)];
    // No computed volume or side gain is negative, so -1 makes `Apply` send both to SDL.
    state.volume = state.left = state.right = -1;
    _impl->Apply(channel, mix);
    // SDL_mixer counts extra repeats: 0 plays the clip once and -1 repeats it until it is halted.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Error("Cannot play sound '{}': {}", clip.assetPath(), Mix_GetError());
        return {};
    }
    // Raised only once the sound has started, so a failed play uses up no generation. From here
    // on, voices of the channel's earlier sounds are ignored.
    ++state.generation;
    return AudioVoice{static_cast<std::uint32_t>(channel + 1), state.generation};
}

void SdlAudioMixer::Stop(AudioVoice voice) {
    // Without the ownership test, an old voice would cut off whatever its channel plays now.
    // Halting a channel that has already ended does nothing.
    if (_impl->Owns(voice)) Mix_HaltChannel(static_cast<int>(voice.channel - 1));
}

void SdlAudioMixer::StopAll() {
    // In SDL_mixer, channel -1 stands for all channels.
    Mix_HaltChannel(-1);
}

bool SdlAudioMixer::IsPlaying(AudioVoice voice) const {
    return _impl->Owns(voice) && Mix_Playing(static_cast<int>(voice.channel - 1)) != 0;
}

void SdlAudioMixer::SetMix(AudioVoice voice, const VoiceMix& mix) {
    // An ended voice is skipped even if it still owns its channel; the next `Play` there sets
    // volume and panning afresh.
    if (IsPlaying(voice)) _impl->Apply(static_cast<int>(voice.channel - 1), mix);
}

std::string SdlAudioMixer::name() const {
    return "sdl:" + _impl->driver;
}

const std::string& SdlAudioMixer::driver() const {
    return _impl->driver;
}

int SdlAudioMixer::cachedClipCount() const {
    return static_cast<int>(_impl->chunks.size());
}

}  // namespace Platform
