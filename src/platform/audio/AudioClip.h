#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/Asset.h"

namespace Platform {

class AssetDatabase;

/// How one sample of one channel is stored in `AudioClip::data`, little-endian.
enum class SampleFormat : std::uint8_t { U8, S16, S32, F32 };

/// Bytes of one sample of `format`.
int BytesPerSample(SampleFormat format);

/// A sound in memory: interleaved PCM frames, loaded from a WAV file under the assets root
/// ("sounds/click.wav") by the asset database. Loading reads the whole file, also in headless runs, so the
/// length is known everywhere; nothing here touches an audio device. A malformed file is a `DataError`
/// naming it.
///
/// Read: RIFF/WAVE with integer PCM of 8, 16, 24 (kept as 32) or 32 bits, or 32-bit float, 1 to 8
/// channels, including the extensible header.
class AudioClip final : public Asset {
public:
    PLATFORM_TYPE(AudioClip)

    /// Reads the WAV file at `path` under the assets root (called by the asset database).
    static std::unique_ptr<AudioClip> LoadFile(AssetDatabase& assets, const std::string& path);
    /// The clip from PCM already in memory (generated sounds, tests). Throws `std::invalid_argument` when
    /// the data is not a whole number of frames or the format is out of range.
    void SetData(SampleFormat format, int channels, int frequency, std::vector<std::uint8_t> data);

    /// Seconds of sound at the clip's own rate.
    float length() const { return static_cast<float>(lengthExact()); }
    double lengthExact() const { return _frequency > 0 ? static_cast<double>(samples()) / _frequency : 0.0; }
    /// Frames (samples per channel).
    int samples() const;
    int channels() const { return _channels; }
    /// Frames per second.
    int frequency() const { return _frequency; }
    SampleFormat sampleFormat() const { return _format; }
    const std::vector<std::uint8_t>& data() const { return _data; }

private:
    void ReadFile(const std::filesystem::path& file);

    SampleFormat _format = SampleFormat::S16;
    int _channels = 1;
    int _frequency = 44100;
    std::vector<std::uint8_t> _data;
};

}  // namespace Platform
