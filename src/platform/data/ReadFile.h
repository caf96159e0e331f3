#pragma once

#include <filesystem>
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

}  // namespace Platform
