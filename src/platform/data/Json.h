#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/data/DataError.h"

namespace Platform {

/// JSON with members kept in authored order, so authored maps and written records keep their order.
using Json = nlohmann::ordered_json;

/// Deepest nesting of arrays and objects the reader accepts: far beyond any file of ours, and shallow enough
/// that code walking a value recursively (copies, writing, logging) cannot run out of stack.
inline constexpr int kMaxJsonDepth = 512;

/// The project's one JSON reader: parses `text`, which came from `sourceName` (a file name, or a label such
/// as "savegame" for text that is not a file). Every failure is a `DataError` naming the source, the JSON
/// path being read (empty at the top level) and the problem: a syntax error (with line and column), text
/// that is not UTF-8, a number too large for a double, nesting deeper than `kMaxJsonDepth`. Nothing deeper
/// than the limit is ever built. `JsonType` is `Json` (members in authored order) or `nlohmann::json`
/// (members sorted by name; use it for large objects, where the authored order costs a linear search per
/// member).
template <class JsonType = Json>
JsonType ParseJson(std::string_view text, const std::string& sourceName);

extern template Json ParseJson<Json>(std::string_view, const std::string&);
extern template nlohmann::json ParseJson<nlohmann::json>(std::string_view, const std::string&);

/// Reads and parses a file as `ParseJson` does; a file that is missing or cannot be read is a `DataError`
/// naming it too.
Json ReadJsonFile(const std::filesystem::path& file);

/// The JSON type's name as authors would say it ("a string", "an array").
std::string DescribeJsonType(const Json& value);

}  // namespace Platform
