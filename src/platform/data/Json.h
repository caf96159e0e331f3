#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/loop/FatalError.h"

namespace Platform {

/// JSON with members kept in authored order, so authored maps and written records keep their order.
using Json = nlohmann::ordered_json;

/// Malformed authored data: names the file, the JSON path inside it and the problem.
class DataError : public FatalError {
public:
    DataError(const std::string& file, const std::string& jsonPath, const std::string& problem)
        : FatalError(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + problem),
          _file(file),
          _path(jsonPath),
          _problem(problem) {}
    const std::string& file() const { return _file; }
    const std::string& jsonPath() const { return _path; }
    const std::string& problem() const { return _problem; }

private:
    std::string _file, _path, _problem;
};

/// Reads and parses a file; a missing or unparsable file is a `DataError` naming it.
Json ReadJsonFile(const std::filesystem::path& file);

/// The JSON type's name as authors would say it ("a string", "an array").
std::string DescribeJsonType(const Json& value);

}  // namespace Platform
