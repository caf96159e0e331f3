#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/data/Json.h"

namespace Platform {

/// Where the local SDK stand-ins record what the game asked of them: one JSON object a line in a file of
/// the data folder (`<data-dir>/analytics.jsonl`, `<data-dir>/social.jsonl`). The folder and the rotation
/// size belong to the current engine; with no data folder set (tests, tools, no engine) nothing is written to
/// disk.
///
/// A record file is only ever a regular file of its own: a symbolic link in its place is refused, never
/// written through, and a FIFO or device is refused without waiting on it. A file that would pass
/// `RotationBytes` with the next line is first moved to `<fileName>.1` (replacing the older one), so a long
/// played game keeps at most about twice that much of each record.
class SdkRecordFile {
public:
    SdkRecordFile() = delete;

    /// The current engine's data folder the records go to; empty: none. Set by the app with the preferences'
    /// folder. Setting needs a running engine (a `FatalError` otherwise).
    static void SetDataDir(std::filesystem::path dataDir);
    static const std::filesystem::path& DataDir();

    /// 1 MiB.
    static constexpr std::uint64_t kDefaultRotationBytes = 1u << 20;
    /// The size at which a record file is rotated; settable so tests need not write a mebibyte.
    static void SetRotationBytes(std::uint64_t bytes);
    static std::uint64_t RotationBytes();

    /// The current UTC time as "2026-12-24T15:41:21.123Z".
    static std::string Timestamp();

    /// Appends `record` and a line break to `<data-dir>/<fileName>` in one write and flushes it to the
    /// device. A write that fails part way (a full disk) is cut back, so the file never holds a torn line.
    /// A file that cannot be rotated takes no more lines. Gives false with the reason in `error` when the
    /// line did not reach the file; true (and writes nothing) when no data folder is set.
    static bool Append(const std::string& fileName, const Json& record, std::string& error);
};

}  // namespace Platform
