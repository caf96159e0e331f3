#pragma once

#include <string>

#include "platform/data/Json.h"

namespace Platform {

/// The text of `value` in the layout every authored file keeps (scripts/format-json.py writes the same):
/// two-space indents, members in their order, each number as the shortest decimal that reads back as the
/// same 32-bit float (so -5.3999999999999995 is -5.4), vectors of up to four numbers on one line, and a
/// container of plain values (or of lists of them) on one line when that line fits in 100 columns. Ends
/// with a newline. A file that is formatted reads and writes back byte for byte.
std::string AuthoredJsonText(const Json& value);

/// One number as `AuthoredJsonText` writes it.
std::string AuthoredNumberText(const Json& number);

}  // namespace Platform
