#pragma once

#include <cstdint>
#include <string>

namespace AudioTest {

/// Little-endian integers, RIFF chunks and whole WAV files as bytes, for well-formed and broken sounds.
inline std::string Le16(std::uint16_t v) {
    return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}
inline std::string Le32(std::uint32_t v) {
    return Le16(static_cast<std::uint16_t>(v & 0xffff)) + Le16(static_cast<std::uint16_t>(v >> 16));
}
inline std::string Chunk(const std::string& id, const std::string& body) {
    std::string out = id + Le32(static_cast<std::uint32_t>(body.size())) + body;
    if (body.size() % 2) out += '\0';
    return out;
}
/// A plain 16-byte format chunk body; the frame size follows from the channels and bits.
inline std::string FormatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                              std::uint16_t bits) {
    const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * block) + Le16(block) + Le16(bits);
}
inline std::string Riff(const std::string& chunks) {
    return "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}
/// 16-bit PCM holding `value` in every sample.
inline std::string Pcm16Wav(int channels, int rate, int frames, std::int16_t value = 8000) {
    std::string data;
    for (int i = 0; i < frames * channels; ++i) data += Le16(static_cast<std::uint16_t>(value));
    return Riff(Chunk("fmt ", FormatBody(1, static_cast<std::uint16_t>(channels),
                                         static_cast<std::uint32_t>(rate), 16)) +
                Chunk("data", data));
}

}  // namespace AudioTest
