#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

/// Replaces a file's whole content so that a reader, a crash or a power loss only ever sees the old bytes or
/// the new ones, never a torn or empty file.
///
/// The new bytes go first to a temporary file beside the target, named "<target's name>.tmp-<process
/// id>-<6 letters or digits>", for example "prefs.json.tmp-4242-a8Xk2P". Nothing else uses that pattern, so
/// one left behind by a writer that was killed can be recognised and removed (`RemoveStaleTemporaries`).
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

    /// Removes the temporary files of target's pattern whose writer is gone: its process no longer runs, or
    /// it is this process (which must not be replacing target meanwhile). Every other file is left alone,
    /// including temporaries of other targets and of writers still running. Gives how many were removed;
    /// error names the first that could not be (or the folder, if it could not be listed), else is empty.
    static int RemoveStaleTemporaries(const std::filesystem::path& target, std::string& error);
};

}  // namespace Platform
