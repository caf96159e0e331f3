#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>

namespace Platform {

enum class FileRead {
    Read,     ///< the whole file is in `bytes`
    Missing,  ///< nothing by that name
    Failed,   ///< it exists but could not be opened or read (permissions, a folder, an I/O error)
};

/// Reads a whole file into `bytes` (replacing what it held). On `Failed`, `error` says which step failed
/// and the system's reason. Unlike a stream, a read error part way is never mistaken for the end of file.
FileRead ReadWholeFile(const std::filesystem::path& file, std::string& bytes, std::string& error);

/// Reads an open file to its end into `bytes` and closes it; `Failed` with `error` set on a read error or
/// once more than `maxBytes` have come (a file may grow while it is read).
FileRead ReadToEndAndClose(int fd, std::string& bytes, std::string& error,
                           std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

}  // namespace Platform
