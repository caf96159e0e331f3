#include "platform/services/SdkRecordFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/data/RegularFile.h"
#include "platform/loop/Engine.h"
#include "platform/loop/FatalError.h"

namespace Platform {

namespace {
// Where the current engine's stand-ins record; a nested engine (a level check) records nowhere of its own
// accord.
struct Settings final : EngineSystem {
    // Last: made on first use, possibly from another system's hook, it must not shift those before it.
    int Order() const override { return 10000; }
    std::filesystem::path folder;
    std::uint64_t rotationBytes = SdkRecordFile::kDefaultRotationBytes;
};

Settings& Set(const char* what) {
    if (!Engine::HasCurrent())
        throw FatalError(std::string("SdkRecordFile::") + what +
                         ": the records belong to an engine, and none is running");
    return Engine::Current().System<Settings>();
}
const Settings& Get() {
    static const Settings none;
    const Settings* s = Engine::HasCurrent() ? Engine::Current().FindSystem<Settings>() : nullptr;
    return s ? *s : none;
}

std::string SystemError(const std::string& step, const std::filesystem::path& file) {
    return fmt::format("{} {}: {}", step, file.string(), std::strerror(errno));
}
}  // namespace

void SdkRecordFile::SetDataDir(std::filesystem::path dataDir) {
    Set("SetDataDir").folder = std::move(dataDir);
}

const std::filesystem::path& SdkRecordFile::DataDir() {
    return Get().folder;
}

std::string SdkRecordFile::Timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return fmt::format("{}.{:03}Z", text, millis);
}

void SdkRecordFile::SetRotationBytes(std::uint64_t bytes) {
    Set("SetRotationBytes").rotationBytes = bytes;
}

std::uint64_t SdkRecordFile::RotationBytes() {
    return Get().rotationBytes;
}

bool SdkRecordFile::Append(const std::string& fileName, const Json& record, std::string& error) {
    const std::filesystem::path& folder = DataDir();
    if (folder.empty()) return true;
    const std::filesystem::path file = folder / fileName;
    const std::string line = record.dump() + '\n';
    // A run that keeps its preferences in memory never made the data folder; the records still belong there.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    // Never through a link, symbolic or hard: one planted in the data folder would make the game append to
    // whatever it names.
    const RegularFileOptions options{
        .flags = O_WRONLY | O_APPEND | O_CREAT, .mode = 0644, .followLinks = false, .singleName = true};
    std::string problem;
    int fd = OpenRegularFile(file, options, problem);
    if (fd < 0) {
        error = fmt::format("cannot write {}: it {}", file.string(), problem);
        return false;
    }
    struct stat before {};
    bool sized = ::fstat(fd, &before) == 0;
    const auto size = static_cast<std::uint64_t>(before.st_size);
    if (sized && size > 0 && size + line.size() > RotationBytes()) {
        ::close(fd);
        std::filesystem::path older = file;
        older += ".1";
        if (::rename(file.c_str(), older.c_str()) != 0) {
            error = fmt::format("cannot rotate {} to {}: {}", file.string(), older.filename().string(),
                                std::strerror(errno));
            return false;
        }
        fd = OpenRegularFile(file, options, problem);
        if (fd < 0) {
            error = fmt::format("cannot write {}: it {}", file.string(), problem);
            return false;
        }
        sized = ::fstat(fd, &before) == 0;
    }
    std::size_t written = 0;
    bool ok = true;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            error = SystemError("cannot write", file);
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        error = SystemError("cannot flush", file);
        ok = false;
    }
    // Half a line would make every later line unreadable to a line-by-line reader.
    if (!ok && written > 0 && sized) {
        const int saved = errno;
        if (::ftruncate(fd, before.st_size) != 0) error += " (and the partial line could not be removed)";
        errno = saved;
    }
    if (::close(fd) != 0 && ok) {
        error = SystemError("cannot close", file);
        ok = false;
    }
    return ok;
}

}  // namespace Platform
