/*
 * Loads whole files into a string with plain POSIX calls, so that an absent file, a failed open
 * and a failed read stay distinct. ReadWholeFile opens by path and hands the descriptor to
 * ReadToEndAndClose, which owns it from then on and closes it on each return path of its loop. On
 * Missing, `error` keeps whatever text it held before.
 */
#include "platform/data/ReadFile.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

FileRead ReadWholeFile(const std::filesystem::path& file, std::string& bytes, std::string& error) {
    bytes.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return FileRead::Missing;
        error = "cannot be opened: " + std::generic_category().message(errno);
        return FileRead::Failed;
    }
    return ReadToEndAndClose(fd, bytes, error);
}

FileRead ReadToEndAndClose(int fd, std::string& bytes, std::string& error, std::size_t maxBytes) {
    // Room for the whole of a regular file at once, so a large one is not copied over and over as it grows.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        constexpr std::size_t kMostReserved = std::size_t(256)
                                              << 20;  // a larger file still reads as it grows
        bytes.reserve(std::min({static_cast<std::size_t>(status.st_size), maxBytes, kMostReserved}));
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            error = "cannot be read: " + std::generic_category().message(errno);
            ::close(fd);
            bytes.clear();
            return FileRead::Failed;
        }
        // The room left is found by subtraction, since adding could wrap when maxBytes is the
        // largest size_t. With maxBytes 100000 and 65536 bytes held, a read of 34464 bytes is kept
        // and one of 34465 is refused.
        if (static_cast<std::size_t>(got) > maxBytes - bytes.size()) {
            error = "is larger than " + std::to_string(maxBytes) + " bytes";
            ::close(fd);
            bytes.clear();
            return FileRead::Failed;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return FileRead::Read;
}

}  // namespace Platform
