/*
 * Replaces files by writing a temporary sibling and renaming it over the target, and clears out
 * siblings left by writers that have ended. In Replace the order carries the guarantee: write,
 * flush, close, rename, then flush the folder. The cleanup relies on the name Replace builds,
 * reading the writer's process id back out of it, so the name pattern and its parser have to
 * change together.
 */
#include "platform/services/AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/services/BrowserStorage.h"

namespace Platform {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
// Replace uses this for the number of X characters and TemporaryWriter for the length of the
// suffix, so both sides agree.
constexpr std::size_t kUniqueLength = 6;  // mkstemp's XXXXXX

std::string ErrnoText(int code) {
    return std::generic_category().message(code);
}

// One write may take only part of the bytes, so the loop drops what was written and goes on with
// the rest. A signal arriving first (EINTR) is retried; other errors leave errno for the caller.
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
    // Saved before close, which may overwrite errno.
    const int syncErrno = errno;
    ::close(fd);
    if (!synced) {
        error = fmt::format("flushing folder {} failed: {}", folder.string(), ErrnoText(syncErrno));
        return false;
    }
    return true;
}

bool IsAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH counts as gone,
// so a process id now used by another program keeps its file in place.
bool WriterIsGone(int pid) {
    if (pid == ::getpid()) return true;
    // EPERM: it runs, under another user.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The writer's process id when name is a temporary file name of target's pattern, else 0.
int TemporaryWriter(const std::filesystem::path& target, std::string_view name) {
    const std::string prefix = target.filename().string() + std::string(kTemporaryMark);
    if (!name.starts_with(prefix)) return 0;
    name.remove_prefix(prefix.size());
    // "<pid>-XXXXXX"
    if (name.size() < kUniqueLength + 2 || name[name.size() - kUniqueLength - 1] != '-') return 0;
    // With "4242-a8Xk2P", 11 characters long, the dash is at index 4, unique is "a8Xk2P" and
    // digits is "4242".
    const std::string_view unique = name.substr(name.size() - kUniqueLength);
    const std::string_view digits = name.substr(0, name.size() - kUniqueLength - 1);
    for (char c : unique) {
        if (!IsAlnum(c)) return 0;
    }
    int pid = 0;
    const auto [end, code] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // The whole text must be a positive number as getpid would print it: "42x" stops early, "-5"
    // is not positive, and "042" has a leading zero.
    if (code != std::errc() || end != digits.data() + digits.size() || pid <= 0 || digits[0] == '0') return 0;
    return pid;
}

}  // namespace

bool AtomicFile::Replace(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    // A bare file name has an empty parent path, which cannot be opened, so the current folder is
    // named explicitly.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string pattern = fmt::format("{}{}{}-{}", target.native(), kTemporaryMark, ::getpid(),
                                            std::string(kUniqueLength, 'X'));
    // mkstemp overwrites the X characters in place, so it needs a writable, null-terminated
    // buffer. The file sits beside the target because rename cannot cross file systems.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error =
            fmt::format("creating a temporary file beside {} failed: {}", target.string(), ErrnoText(errno));
        return false;
    }
    const std::string temp(name.data());

    // The code is passed in as an argument so that it is read before close and unlink can change
    // errno. After a failed close the descriptor must not be closed again, hence open.
    auto fail = [&](std::string_view step, int code, bool open) {
        if (open) ::close(fd);
        ::unlink(temp.c_str());
        error = fmt::format("{} {} failed: {}", step, temp, ErrnoText(code));
        return false;
    };

    if (!WriteAll(fd, bytes)) return fail("writing", errno, true);
    // Flushed before the rename; otherwise a power loss could leave the new name pointing at
    // content that never reached the disk.
    if (::fsync(fd) != 0) return fail("flushing", errno, true);
    // Some file systems only report a failed write-back on close.
    if (::close(fd) != 0) return fail("closing", errno, false);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        error = fmt::format("renaming {} over {} failed: {}", temp, target.string(), ErrnoText(code));
        return false;
    }
    // By now the target has the new bytes, so Persist runs even if the folder flush failed, and
    // that failure is still returned.
    const bool synced = SyncFolder(folder, error);
    BrowserStorage::Persist();
    return synced;
}

int AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& target, std::string& error) {
    namespace fs = std::filesystem;
    error.clear();
    const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        error = fmt::format("listing {} failed: {}", folder.string(), ec.message());
        return 0;
    }
    int removed = 0;
    // When increment fails the iterator becomes the end iterator, so the loop stops and the check
    // after it reports ec.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path path = it->path();
        const int writer = TemporaryWriter(target, path.filename().native());
        // is_regular_file follows links, so symbolic links need their own test to be left alone.
        if (writer == 0 || !it->is_regular_file(ec) || it->is_symlink(ec) || !WriterIsGone(writer)) continue;
        if (::unlink(path.c_str()) == 0) {
            ++removed;
        } else if (error.empty()) {
            error = fmt::format("removing {} failed: {}", path.string(), ErrnoText(errno));
        }
    }
    if (ec && error.empty()) error = fmt::format("listing {} failed: {}", folder.string(), ec.message());
    return removed;
}

}  // namespace Platform
