#include "Engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Engine {

namespace {

template <class Buffer>
bool ReadInto(const std::filesystem::path& path, Buffer& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } close{fd};
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    out.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == out.size()) {
            // The size fstat gave is read: a file that grew since goes on through a small buffer,
            // so the common case never copies the whole text into a larger one.
            char more[4096];
            const ssize_t n = ::read(fd, more, sizeof more);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) break;
            out.insert(out.end(), more, more + n);
            filled += static_cast<std::size_t>(n);
            continue;
        }
        const ssize_t n = ::read(fd, out.data() + filled, out.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    out.resize(filled);
    return true;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::string& out) { return ReadInto(path, out); }
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out) { return ReadInto(path, out); }

bool ReplaceWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& why) {
    auto failed = [&](const char* what) {
        why = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    // A name of its own each time, made with O_EXCL: whatever already stands at a name (a link
    // someone left, another writer's file) is passed over, never opened.
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld-%u.part", static_cast<long>(::getpid()), counter.fetch_add(1));
        temporary = path.native() + suffix;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return failed("cannot create a file beside it");
    }
    if (fd < 0) return failed("cannot create a file beside it");
    auto abandon = [&](const char* what) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        errno = error;
        return failed(what);
    };
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return abandon("cannot write");
        written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename: after a crash the name holds the old bytes or all the new ones.
    if (::fsync(fd) != 0) return abandon("cannot write");
    const int closing = ::close(fd);
    fd = -1;
    if (closing != 0) return abandon("cannot write");
    if (::rename(temporary.c_str(), path.c_str()) != 0) return abandon("cannot replace it");
    return true;
}

}  // namespace Engine
