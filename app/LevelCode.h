#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Walkers {

/// Share codes: a level's file deflated (zlib) and written in base64url without padding, short enough for a
/// link to the page (`index.html#level=CODE`) and for `walkers --level-code CODE`. A code comes from anyone,
/// so it is read as hostile: its length is limited before anything is unpacked, the unpacked text is
/// limited too, and the level it holds passes every check of a level file when it loads.
namespace LevelCode {

/// Longest code read: about 12 KiB deflated, several times the largest shipped level.
inline constexpr std::size_t kMaxCodeChars = 16 * 1024;
/// Largest level text a code may unpack to.
inline constexpr std::size_t kMaxLevelBytes = 256 * 1024;
/// Where a code's level is served from among the assets while it plays; never written to disk.
inline constexpr const char* kAssetPath = "levels/shared-level.json";

/// A code that cannot be read, with a message a player can act on.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The code of a level's text; an `Error` when the text is larger than a code may unpack to, or its code
/// longer than a code may be.
std::string Encode(std::string_view levelText);
/// The level text a code holds; an `Error` saying what is wrong with it otherwise.
std::string Decode(std::string_view code);

}  // namespace LevelCode

}  // namespace Walkers
