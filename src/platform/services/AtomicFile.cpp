#include "platform/services/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

namespace Platform {

namespace {

std::string ErrnoText(int code) {
    return std::generic_category().message(code);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The rename is only durable once the folder entry itself reaches the disk.
bool SyncFolder(const std::filesystem::path& folder, std::string& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        error = fmt::format("opening folder {} failed: {}", folder.string(), ErrnoText(errno));
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    const int syncErrno = errno;
    ::close(fd);
    if (!synced) {
        error = fmt::format("flushing folder {} failed: {}", folder.string(), ErrnoText(syncErrno));
        return false;
    }
    return true;
}

}  // namespace

bool AtomicFile::Replace(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string pattern = target.native() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error =
            fmt::format("creating a temporary file beside {} failed: {}", target.string(), ErrnoText(errno));
        return false;
    }
    const std::string temp(name.data());

    auto fail = [&](std::string_view step, int code, bool open) {
        if (open) ::close(fd);
        ::unlink(temp.c_str());
        error = fmt::format("{} {} failed: {}", step, temp, ErrnoText(code));
        return false;
    };

    if (!WriteAll(fd, bytes)) return fail("writing", errno, true);
    if (::fsync(fd) != 0) return fail("flushing", errno, true);
    // Some file systems only report a failed write-back on close.
    if (::close(fd) != 0) return fail("closing", errno, false);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        error = fmt::format("renaming {} over {} failed: {}", temp, target.string(), ErrnoText(code));
        return false;
    }
    return SyncFolder(folder, error);
}

}  // namespace Platform
