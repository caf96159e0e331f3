/*
 * Checks UTF-8 and converts between raw bytes and escaped text. Utf8SequenceLength holds the
 * encoding rules, and both IsUtf8 and EscapeBytes step through their input by the length it
 * returns, treating 0 as a bad byte. UnescapeBytes reverses the escaping by looking at backslashes
 * alone, so it does not check the rest of its text.
 */
#include "platform/data/Utf8.h"

#include <cstdint>
#include <cstring>

namespace Platform {

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    // Past the end this yields 0x100, above every range tested below, so a sequence cut short
    // gives 0 without a separate length check.
    const auto byte = [&](std::size_t i) -> unsigned {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0x100u;
    };
    const auto in = [](unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; };
    const unsigned lead = byte(at);
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (in(lead, 0xC2, 0xDF)) return in(byte(at + 1), 0x80, 0xBF) ? 2 : 0;
    if (in(lead, 0xE0, 0xEF)) {
        // E0 would be overlong below A0; ED above 9F would encode a surrogate.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return in(byte(at + 1), low, high) && in(byte(at + 2), 0x80, 0xBF) ? 3 : 0;
    }
    if (in(lead, 0xF0, 0xF4)) {
        // F0 would be overlong below 90; F4 above 8F would pass U+10FFFF.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return in(byte(at + 1), low, high) && in(byte(at + 2), 0x80, 0xBF) && in(byte(at + 3), 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Plain ASCII, eight bytes at a time: most of any file of ours.
        if (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            // The mask picks the top bit of each byte, so byte order does not matter.
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string EscapeBytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        // Must come before the sequence check: a backslash is valid ASCII and would be copied
        // single, making a literal \xff in the input look like an escape.
        if (bytes[i] == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
            // Skips one byte only, so the scan picks up again at the next: E2 82 41 becomes
            // \xe2\x82A.
            ++i;
            continue;
        }
        out.append(bytes.substr(i, length));
        i += length;
    }
    return out;
}

std::optional<std::string> UnescapeBytes(std::string_view text) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && hex(text[i + 2]) >= 0 &&
                   hex(text[i + 3]) >= 0) {
            out += static_cast<char>(hex(text[i + 2]) * 16 + hex(text[i + 3]));
            // The loop adds the fourth step.
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace Platform
