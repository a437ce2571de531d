// Writing pictures (snapshots, photos) to files; nothing here draws.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "Engine/Log.h"
#include "Render/Image.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Noise, so that the PNG is about as large as its pixels: larger than the file size limit below.
Render::Image Noise(int side, unsigned seed) {
    Render::Image image{side, side, {}};
    image.pixels.resize(std::size_t(side) * side * 4);
    for (auto& byte : image.pixels) byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    return image;
}

// Files this process writes stop growing at `bytes` (EFBIG instead of the signal): a disk that
// fills up half-way through a snapshot.
struct FileSizeLimit {
    rlimit before{};
    void (*handler)(int);
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before);
        handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, handler);
    }
};

struct OutFolder {
    fs::path path = fs::temp_directory_path() / ("talvex-image-write-" + std::to_string(::getpid()));
    OutFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
        fs::create_directories(path);
    }
    ~OutFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A snapshot named where a link stands replaces the link: the file it pointed at is not written.
TEST(ImageWrite, ALinkAtTheSnapshotsNameIsReplacedNotFollowed) {
    OutFolder out;
    const fs::path target = out.path / "notes.txt", snapshot = out.path / "red.png";
    std::ofstream(target) << "someone else's file";
    fs::create_symlink(target, snapshot);
    ASSERT_TRUE(Render::WriteImage(Noise(8, 1), snapshot.string()));
    EXPECT_EQ(ReadText(target), "someone else's file");
    EXPECT_FALSE(fs::is_symlink(snapshot));
    const std::string bytes = ReadText(snapshot);
    const auto decoded = Render::DecodeImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, Noise(8, 1).pixels);
}

// A snapshot that cannot be written whole keeps the picture that was there, and the one line
// says why in the system's words.
TEST(ImageWrite, ASnapshotThatFailsHalfWayKeepsTheOldPictureAndSaysWhy) {
    OutFolder out;
    const fs::path snapshot = out.path / "red.png";
    ASSERT_TRUE(Render::WriteImage(Noise(64, 1), snapshot.string()));
    const std::string good = ReadText(snapshot);
    ASSERT_GT(good.size(), 8192u);
    Engine::LogCapture log;
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(Render::WriteImage(Noise(64, 2), snapshot.string()));
    }
    EXPECT_EQ(ReadText(snapshot), good);
    ASSERT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_EQ(log.Count("Image '" + snapshot.string() + "' not written: cannot write: " + std::strerror(EFBIG)), 1u)
        << log.Entries().front().message;
}

}  // namespace
