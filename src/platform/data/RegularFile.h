#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/data/ReadFile.h"

namespace Platform {

/// How a file that must be a plain file is opened.
struct RegularFileOptions {
    /// `open` flags besides the ones always added (O_NONBLOCK for the open itself, O_CLOEXEC).
    int flags = 0;
    /// The permissions of a file that O_CREAT makes.
    unsigned mode = 0644;
    /// False: a symbolic link in the last place of the path is refused, never followed (O_NOFOLLOW).
    bool followLinks = true;
    /// True: a file with more than one name (a hard link to it elsewhere) is refused as a symbolic link
    /// is, since writing to it would write to the other name's file too.
    bool singleName = false;
};

/// Opens a file that must be a regular file. A FIFO, device or socket put in its place is refused at once
/// instead of blocking the open or reading without end: the open never waits (O_NONBLOCK), and what it
/// opened is checked before anything is read or written. Gives the descriptor, in blocking mode again, or
/// -1 with `missing` set when nothing has that name, else `error` saying why ("is a FIFO, not a regular
/// file", "cannot be opened: Permission denied").
int OpenRegularFile(const std::filesystem::path& file, const RegularFileOptions& options, std::string& error,
                    bool* missing = nullptr);

/// Reads a whole regular file into `bytes`, as `ReadWholeFile` does, but refuses anything else (FIFO,
/// device, folder) and a file of more than `maxBytes` with `Failed` ("is larger than 1048576 bytes").
/// With `followLinks` false a symbolic link in the last place of the path is refused too.
FileRead ReadRegularFile(const std::filesystem::path& file, std::string& bytes, std::string& error,
                         std::size_t maxBytes = std::numeric_limits<std::size_t>::max(),
                         bool followLinks = true);

/// What kind of file a mode names, as the errors above say it: "a FIFO", "a folder", "a symbolic link".
std::string DescribeFileKind(unsigned mode);

}  // namespace Platform
