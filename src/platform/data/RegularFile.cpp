/*
 * Opens and reads files that must be regular ones, and words each refusal by what was found.
 * OpenRegularFile opens without waiting, judges the descriptor it got, then restores blocking mode
 * and passes ownership to the caller. ReadRegularFile adds a size limit and leaves the reading and
 * closing to ReadToEndAndClose.
 */
#include "platform/data/RegularFile.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {
std::string SystemText(int code) {
    return std::generic_category().message(code);
}

std::string NotRegular(unsigned mode) {
    return "is " + DescribeFileKind(mode) + ", not a regular file";
}
}  // namespace

std::string DescribeFileKind(unsigned mode) {
    // The mask drops the permission bits: mode 0100644 becomes 0100000, which is S_IFREG.
    switch (mode & S_IFMT) {
        case S_IFREG:
            return "a regular file";
        case S_IFDIR:
            return "a folder";
        case S_IFIFO:
            return "a FIFO";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFSOCK:
            return "a socket";
        case S_IFLNK:
            return "a symbolic link";
        default:
            return "a special file";
    }
}

int OpenRegularFile(const std::filesystem::path& file, const RegularFileOptions& options, std::string& error,
                    bool* missing) {
    if (missing) *missing = false;
    const int flags = options.flags | O_NONBLOCK | O_CLOEXEC | (options.followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(file.c_str(), flags, static_cast<mode_t>(options.mode));
    if (fd < 0) {
        // Saved at once, because the lstat below may overwrite errno.
        const int code = errno;
        if (code == ENOENT && missing) {
            *missing = true;
            return -1;
        }
        // A FIFO without a reader (ENXIO), a link with O_NOFOLLOW (ELOOP), a folder opened to write (EISDIR):
        // name what is there rather than the system's riddle.
        struct stat there {};
        if ((code == ENXIO || code == ELOOP || code == EISDIR) && ::lstat(file.c_str(), &there) == 0 &&
            !S_ISREG(there.st_mode)) {
            error = S_ISLNK(there.st_mode) ? "is a symbolic link, which is not followed"
                                           : NotRegular(there.st_mode);
        } else {
            error = "cannot be opened: " + SystemText(code);
        }
        return -1;
    }
    // The descriptor is examined, not the path, so the answer holds for the file that was opened
    // even if the name has since been given to another.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        error = "cannot be examined: " + SystemText(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(opened.st_mode)) {
        error = NotRegular(opened.st_mode);
        ::close(fd);
        return -1;
    }
    if (options.singleName && opened.st_nlink > 1) {
        error = "is a hard link (" + std::to_string(opened.st_nlink) +
                " names for one file), which is not followed";
        ::close(fd);
        return -1;
    }
    // Only the open had to be spared a wait; reads and writes of a regular file block as they should.
    const int status = ::fcntl(fd, F_GETFL);
    // Only O_NONBLOCK is cleared; the other status flags, such as O_APPEND, go back as they were
    // read.
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        error = "cannot be set up: " + SystemText(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

FileRead ReadRegularFile(const std::filesystem::path& file, std::string& bytes, std::string& error,
                         std::size_t maxBytes, bool followLinks) {
    bytes.clear();
    bool missing = false;
    const int fd = OpenRegularFile(file, {.flags = O_RDONLY, .followLinks = followLinks}, error, &missing);
    if (fd < 0) return missing ? FileRead::Missing : FileRead::Failed;
    struct stat opened {};
    // Refuses an oversized file before reading any of it. Exactly maxBytes is accepted, and
    // ReadToEndAndClose counts again because the file may grow meanwhile. If this fstat fails,
    // that count alone keeps the limit.
    if (::fstat(fd, &opened) == 0 && static_cast<unsigned long long>(opened.st_size) > maxBytes) {
        error = "is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return FileRead::Failed;
    }
    return ReadToEndAndClose(fd, bytes, error, maxBytes);
}

}  // namespace Platform
