#include "Engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace Engine
