/*
 * Reads WAV files into memory as interleaved samples, and takes raw sample data from code under
 * the same limits on channels, rate and whole frames. ReadFile loads the whole file, walks its
 * chunks until it finds the samples, and needs the format chunk before them. Both ways in finish
 * their checks before they assign the members, so a failed call leaves the clip as it was. SetData
 * reports problems as std::invalid_argument, ReadFile as a DataError naming the file.
 */
#include "platform/audio/AudioClip.h"

#include "platform/data/AssetDatabase.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/data/Json.h"

namespace Platform {

namespace {

constexpr int kMaxChannels = 8;
constexpr std::uint32_t kMaxFrequency = 384000;

// Puts the number together byte by byte, low byte first as WAV stores it, so neither the host's
// byte order nor the pointer's alignment matters. The bytes 0x44 0xAC give 0xAC44, which is 44100.
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    // Each byte is widened before its shift; a top byte of 0x80 or more shifted by 24 as a plain
    // int would run into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Compares exactly four bytes without a terminator, so the caller must have checked that four are
// there.
bool IsId(const std::uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}
// Chunk ids come straight from the file and may hold any bytes; unprintable ones become '?' so the
// error message stays readable.
std::string PrintableId(const std::uint8_t* p) {
    std::string id;
    for (int i = 0; i < 4; ++i) id += (p[i] >= 0x20 && p[i] < 0x7f) ? static_cast<char>(p[i]) : '?';
    return id;
}

struct WavFormat {
    SampleFormat format = SampleFormat::S16;
    int channels = 0;
    int frequency = 0;
    int storedBits = 0;  // bits per sample in the file (24 becomes 32 in memory)
};

}  // namespace

int BytesPerSample(SampleFormat format) {
    switch (format) {
        case SampleFormat::U8:
            return 1;
        case SampleFormat::S16:
            return 2;
        case SampleFormat::S32:
        case SampleFormat::F32:
            return 4;
    }
    return 1;
}

// Counts frames, meaning one sample for each channel: 176400 bytes of 16-bit stereo are 44100. A
// clip without channels gives 0 instead of dividing by zero, and a count too large for int is
// capped.
int AudioClip::samples() const {
    const std::size_t frame = static_cast<std::size_t>(_channels) * BytesPerSample(_format);
    const std::size_t frames = frame > 0 ? _data.size() / frame : 0;
    return frames > static_cast<std::size_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(frames);
}

void AudioClip::SetData(SampleFormat format, int channels, int frequency, std::vector<std::uint8_t> data) {
    if (channels < 1 || channels > kMaxChannels)
        throw std::invalid_argument(fmt::format("{} channels (expected 1 to {})", channels, kMaxChannels));
    if (frequency < 1 || static_cast<std::uint32_t>(frequency) > kMaxFrequency)
        throw std::invalid_argument(fmt::format("sample rate {} is out of range", frequency));
    // The channel check above keeps this from being zero, which the modulo below depends on. Empty
    // data passes as zero frames.
    const std::size_t frame = static_cast<std::size_t>(channels) * BytesPerSample(format);
    if (data.size() % frame != 0)
        throw std::invalid_argument(
            fmt::format("{} bytes are not a whole number of {}-byte frames", data.size(), frame));
    _format = format;
    _channels = channels;
    _frequency = frequency;
    _data = std::move(data);
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(AssetDatabase& assets, const std::string& path) {
    auto clip = std::make_unique<AudioClip>();
    clip->ReadFile(assets.FullPath(path));
    return clip;
}

void AudioClip::ReadFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(name, "", "cannot open the sound file");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (in.bad()) throw DataError(name, "", "cannot read the sound file");
    // Always throws, so the code after a call to it can take the tested condition as met.
    auto fail = [&](const std::string& problem) {
        throw DataError(name, "", "not a readable WAV file: " + problem);
    };

    if (bytes.size() < 12 || !IsId(&bytes[0], "RIFF") || !IsId(&bytes[8], "WAVE"))
        fail("no RIFF/WAVE header");

    // The RIFF size is not trusted (some tools leave it wrong); every chunk is checked against the file.
    WavFormat wav;
    bool haveFormat = false;
    const std::uint8_t* samples = nullptr;
    std::size_t sampleBytes = 0;
    std::size_t at = 12;
    // A chunk header is a four-byte id and a four-byte size. Fewer than eight bytes left at the
    // end cannot hold one and are ignored.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* header = &bytes[at];
        const std::size_t size = U32(header + 4);
        const std::size_t body = at + 8;
        // `body` is at most the file size here, so the subtraction cannot wrap, whereas `body +
        // size` could where size_t has 32 bits.
        if (size > bytes.size() - body)
            fail(fmt::format("the '{}' chunk ({} bytes) runs past the end of the file", PrintableId(header),
                             size));
        const std::uint8_t* p = &bytes[body];
        if (IsId(header, "fmt ")) {
            // The fields read below end at byte 16, with the bit depth in the last two.
            if (size < 16) fail("the format chunk is too short");
            std::uint16_t tag = U16(p);
            const int channels = U16(p + 2);
            const std::uint32_t rate = U32(p + 4);
            const int blockAlign = U16(p + 12);
            const int bits = U16(p + 14);
            if (tag == 0xFFFE) {  // extensible: the real encoding is the sub-format's first two bytes
                if (size < 40) fail("the extensible format chunk is too short");
                tag = U16(p + 24);
            }
            if (tag == 1) {
                switch (bits) {
                    case 8:
                        wav.format = SampleFormat::U8;
                        break;
                    case 16:
                        wav.format = SampleFormat::S16;
                        break;
                    case 24:
                    case 32:
                        // 24-bit samples are declared as 32-bit here because they are widened
                        // before they are stored; `storedBits` keeps the file's own depth for the
                        // frame arithmetic.
                        wav.format = SampleFormat::S32;
                        break;
                    default:
                        fail(fmt::format("{}-bit integer samples are not supported", bits));
                }
            } else if (tag == 3) {
                if (bits != 32) fail(fmt::format("{}-bit float samples are not supported", bits));
                wav.format = SampleFormat::F32;
            } else {
                fail(fmt::format("sample encoding {} is not supported (only integer PCM and 32-bit float)",
                                 tag));
            }
            if (channels < 1 || channels > kMaxChannels)
                fail(fmt::format("{} channels (expected 1 to {})", channels, kMaxChannels));
            if (rate == 0 || rate > kMaxFrequency) fail(fmt::format("sample rate {} is out of range", rate));
            // Ensures that samples are packed as the code below assumes: 24-bit stereo must state
            // 2 * 24 / 8 = 6 bytes. A file that pads its 24-bit samples to four bytes is refused
            // here.
            if (blockAlign != channels * bits / 8)
                fail(fmt::format("frame size {} does not fit {} channels of {} bits", blockAlign, channels,
                                 bits));
            wav.channels = channels;
            wav.frequency = static_cast<int>(rate);
            wav.storedBits = bits;
            haveFormat = true;
        } else if (IsId(header, "data")) {
            if (!haveFormat) fail("the data chunk comes before the format chunk");
            samples = p;
            sampleBytes = size;
            // The first data chunk ends the walk, so chunks after it are neither read nor checked.
            break;
        }
        // The padding byte is not part of the stated size. A chunk at 12 with 5 bytes has its body
        // at 20, and the next header is at 20 + 5 + 1 = 26.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFormat) fail("no format chunk");
    if (!samples) fail("no data chunk");

    // Uses the size in the file, not in memory: a 24-bit stereo frame is 6 bytes here and 8 once
    // widened.
    const std::size_t frame = static_cast<std::size_t>(wav.channels) * (wav.storedBits / 8);
    if (sampleBytes % frame != 0)
        fail(fmt::format("the data chunk ({} bytes) is not a whole number of {}-byte frames", sampleBytes,
                         frame));

    std::vector<std::uint8_t> data;
    if (wav.storedBits == 24) {
        // Widened to 32 bits, which every mixer takes; the low byte stays zero.
        data.resize(sampleBytes / 3 * 4);
        // The three bytes move up by one place, so the sign bit ends up at the top and the value
        // is scaled by 256: 56 34 12 (0x123456) becomes 00 56 34 12 (0x12345600). The frame check
        // above guarantees that no partial sample is left at the end.
        for (std::size_t i = 0, o = 0; i < sampleBytes; i += 3, o += 4) {
            data[o] = 0;
            data[o + 1] = samples[i];
            data[o + 2] = samples[i + 1];
            data[o + 3] = samples[i + 2];
        }
    } else {
        // Has to be a copy, since `samples` points into the file buffer, which is gone when this
        // function returns.
        data.assign(samples, samples + sampleBytes);
    }
    _format = wav.format;
    _channels = wav.channels;
    _frequency = wav.frequency;
    _data = std::move(data);
}

}  // namespace Platform
