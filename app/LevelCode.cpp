/*
 * Packs a level's text into a code that fits in a link, and unpacks it again. Encode deflates,
 * then spells the bytes in base64url; Decode undoes the two steps in reverse and compares the
 * checksum at the end of the stream with one computed from the text. Both hold to the same two
 * size limits and report a failed check as an Error. No state is kept between calls.
 */
#include "LevelCode.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <stb_image.h>

// stb_image_write's deflate, which its header leaves undeclared (the desktop's libstb and the browser's
// build of stb both export it).
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

namespace Walkers::LevelCode {

namespace {

// A character's place here is its value, and ValueOf must give the same numbers; reordering either
// makes existing codes unreadable.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int ValueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// Three bytes become four characters; a last group of one or two bytes gives two or three, without
// padding. The single byte 77 splits into 19 and 16 and is written "TQ".
std::string ToBase64Url(const unsigned char* data, std::size_t size) {
    std::string out;
    out.reserve((size * 4 + 2) / 3);
    for (std::size_t i = 0; i < size; i += 3) {
        const std::uint32_t a = data[i];
        const std::uint32_t b = i + 1 < size ? data[i + 1] : 0;
        const std::uint32_t c = i + 2 < size ? data[i + 2] : 0;
        const std::uint32_t triple = (a << 16) | (b << 8) | c;
        out += kAlphabet[(triple >> 18) & 63];
        out += kAlphabet[(triple >> 12) & 63];
        if (i + 1 < size) out += kAlphabet[(triple >> 6) & 63];
        if (i + 2 < size) out += kAlphabet[triple & 63];
    }
    return out;
}

// Collects six bits a character and emits a byte once eight are there. For "TQ", 19 * 64 + 16 is
// 1232, and dropping the low four bits gives 77 again.
std::string FromBase64Url(std::string_view code) {
    std::string out;
    out.reserve(code.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : code) {
        const int v = ValueOf(c);
        if (v < 0) throw Error("the level code holds a character that no code has (codes use A-Z, a-z, 0-9, - and _)");
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    // One character left over carries six bits, too few for a byte, and ToBase64Url never writes
    // such a length.
    if (code.size() % 4 == 1) throw Error("the level code is cut short");
    return out;
}

// The checksum a zlib stream ends with; stb's inflate does not check it, and a code changed by hand or
// cut at a lucky place would otherwise unpack to something else.
std::uint32_t Adler32(const char* data, std::size_t size) {
    std::uint32_t a = 1, b = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Where char is signed, a byte of 128 or more would be added as a negative number without
        // the cast.
        a = (a + static_cast<unsigned char>(data[i])) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// stb allocates with malloc, so unique_ptr's usual delete would be wrong for its buffers.
struct StbFree {
    void operator()(void* p) const { std::free(p); }
};

}  // namespace

std::string Encode(std::string_view levelText) {
    // Tested first, so the size also fits the int that stb takes.
    if (levelText.size() > kMaxLevelBytes)
        throw Error("the level is too large for a code (" + std::to_string(levelText.size()) + " bytes, at most " +
                    std::to_string(kMaxLevelBytes) + ")");
    int packedSize = 0;
    std::unique_ptr<unsigned char, StbFree> packed(stbi_zlib_compress(
        reinterpret_cast<unsigned char*>(const_cast<char*>(levelText.data())), static_cast<int>(levelText.size()),
        &packedSize, 9));
    if (!packed) throw Error("the level could not be packed");
    std::string code = ToBase64Url(packed.get(), static_cast<std::size_t>(packedSize));
    if (code.size() > kMaxCodeChars)
        throw Error("the level's code is too long to share (" + std::to_string(code.size()) + " characters, at most " +
                    std::to_string(kMaxCodeChars) + ")");
    return code;
}

std::string Decode(std::string_view code) {
    if (code.empty()) throw Error("the level code is empty");
    if (code.size() > kMaxCodeChars)
        throw Error("the level code is too long (" + std::to_string(code.size()) + " characters, at most " +
                    std::to_string(kMaxCodeChars) + ")");
    const std::string packed = FromBase64Url(code);
    // Deflate unpacks to at most about 1,032 times its size, so the length limit above bounds what this
    // allocates; the text is then held to its own limit.
    int size = 0;
    // kMaxLevelBytes is only the starting size of a buffer that stb lets grow, so the result is
    // measured again below. The final 1 tells it to expect a zlib header.
    std::unique_ptr<char, StbFree> text(stbi_zlib_decode_malloc_guesssize_headerflag(
        packed.data(), static_cast<int>(packed.size()), static_cast<int>(kMaxLevelBytes), &size, 1));
    // Fewer than four bytes would make end - 4 below wrap round.
    if (!text || packed.size() < 4) throw Error("the level code is damaged or cut short");
    if (static_cast<std::size_t>(size) > kMaxLevelBytes)
        throw Error("the level code unpacks to more than a level may hold (" + std::to_string(size) +
                    " bytes, at most " + std::to_string(kMaxLevelBytes) + ")");
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(packed[i])); };
    const std::size_t end = packed.size();
    // The stream stores its checksum with the highest byte first.
    const std::uint32_t stored = (byte(end - 4) << 24) | (byte(end - 3) << 16) | (byte(end - 2) << 8) | byte(end - 1);
    if (stored != Adler32(text.get(), static_cast<std::size_t>(size)))
        throw Error("the level code is damaged or cut short");
    return std::string(text.get(), static_cast<std::size_t>(size));
}

}  // namespace Walkers::LevelCode
