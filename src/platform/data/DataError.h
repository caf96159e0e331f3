#pragma once

#include <string>

#include "platform/data/FatalError.h"

namespace Platform {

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

}  // namespace Platform
