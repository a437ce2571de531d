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

#include "Engine/Files.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder of the test's own, removed at the end.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("talvex-files-test-" + std::to_string(::getpid()));
    Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::size_t Entries() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path)) ++n;
        return n;
    }
};

void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Files this process writes stop growing at `bytes` (the write fails with EFBIG instead of the
// signal): a disk that fills up half-way through a write, without filling a disk.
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

TEST(Files, AReplacedFileHoldsTheNewBytesAndNothingIsLeftBeside) {
    Folder folder;
    const fs::path file = folder.path / "picture.png";
    std::string why;
    ASSERT_TRUE(Engine::ReplaceWholeFile(file, "first", why)) << why;
    ASSERT_TRUE(Engine::ReplaceWholeFile(file, "second, longer", why)) << why;
    EXPECT_EQ(ReadText(file), "second, longer");
    EXPECT_EQ(folder.Entries(), 1u) << "the file written beside it is renamed, not left";
    ASSERT_TRUE(Engine::ReplaceWholeFile(file, "", why)) << why;
    EXPECT_EQ(fs::file_size(file), 0u) << "an empty file is a file too";
}

// A link at the name is replaced by the new file; whatever it pointed at is never written.
TEST(Files, ALinkAtTheNameIsReplacedAndItsTargetKept) {
    Folder folder;
    const fs::path target = folder.path / "elsewhere.txt", link = folder.path / "snapshot.png";
    WriteText(target, "someone else's file");
    fs::create_symlink(target, link);
    std::string why;
    ASSERT_TRUE(Engine::ReplaceWholeFile(link, "picture", why)) << why;
    EXPECT_EQ(ReadText(target), "someone else's file");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadText(link), "picture");
}

// A write that cannot finish leaves the old file whole, nothing beside it, and says why in the
// system's words.
TEST(Files, AWriteThatFailsHalfWayKeepsTheOldFileAndSaysWhy) {
    Folder folder;
    const fs::path file = folder.path / "snapshot.png";
    const std::string good(64 * 1024, 'g');
    std::string why;
    ASSERT_TRUE(Engine::ReplaceWholeFile(file, good, why)) << why;
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(Engine::ReplaceWholeFile(file, std::string(64 * 1024, 'n'), why));
    }
    EXPECT_EQ(ReadText(file), good);
    EXPECT_EQ(folder.Entries(), 1u) << "the half-written file is removed";
    EXPECT_EQ(why, std::string("cannot write: ") + std::strerror(EFBIG));

    // A folder that is not there: nothing is made, and the reason names it.
    EXPECT_FALSE(Engine::ReplaceWholeFile(folder.path / "no-such-folder" / "a.png", "x", why));
    EXPECT_EQ(why, std::string("cannot create a file beside it: ") + std::strerror(ENOENT));
}

}  // namespace
