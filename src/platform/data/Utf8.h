#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// Length of the well-formed UTF-8 sequence starting at `at` (1 to 4), or 0 when the byte there does not
/// start one (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short). The
/// same rules the JSON reader and writer apply.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

/// Whether the whole text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

/// Bytes as text that is always valid UTF-8 and reads back exactly: every backslash is written "\\", every
/// byte that is not part of well-formed UTF-8 as "\xhh" (two lowercase hex digits), everything else as it
/// is. So "caf\xff" (four bytes) becomes the text `caf\xff`.
std::string EscapeBytes(std::string_view bytes);

/// The bytes `EscapeBytes` was given, or nothing when the text holds a backslash that is not "\\" or
/// "\xhh".
std::optional<std::string> UnescapeBytes(std::string_view text);

}  // namespace Platform
