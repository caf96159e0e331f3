#pragma once

#include <filesystem>
#include <string>

#include "platform/data/Json.h"

namespace Platform {

/// Where the local SDK stand-ins record what the game asked of them: one JSON object a line in a file of
/// the data folder (`<data-dir>/analytics.jsonl`, `<data-dir>/social.jsonl`). With no data folder set (tests,
/// tools) nothing is written to disk.
class SdkRecordFile {
public:
    SdkRecordFile() = delete;

    /// The data folder the records go to; empty: none. Set by the app with the preferences' folder.
    static void SetDataDir(std::filesystem::path dataDir);
    static const std::filesystem::path& DataDir();

    /// The current UTC time as "2026-12-24T15:41:21.123Z".
    static std::string Timestamp();

    /// Appends `record` and a line break to `<data-dir>/<fileName>` in one write and flushes it to the
    /// device. A write that fails part way (a full disk) is cut back, so the file never holds a torn line.
    /// Gives false with the reason in `error` when the line did not reach the file; true (and writes
    /// nothing) when no data folder is set.
    static bool Append(const std::string& fileName, const Json& record, std::string& error);
};

}  // namespace Platform
