#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

/// Replaces a file's whole content so that a reader, a crash or a power loss only ever sees the old bytes or
/// the new ones, never a torn or empty file.
class AtomicFile {
public:
    AtomicFile() = delete;

    /// Writes bytes to a fresh uniquely named temporary file beside target, flushes it to disk, renames it
    /// over target and flushes the folder. Returns true on success. On failure, error names the step, the
    /// file and the system's error text; if the failure came before the rename, the temporary file is
    /// removed and target is untouched. A failure flushing the folder after the rename leaves the new bytes
    /// in target, but they may not survive a power loss.
    [[nodiscard]] static bool Replace(const std::filesystem::path& target, std::string_view bytes,
                                      std::string& error);
};

}  // namespace Platform
