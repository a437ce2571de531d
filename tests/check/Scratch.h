/*
 * Gives each test object its own directory under the system's temporary path, created by the
 * constructor and deleted with its contents by the destructor. Write takes paths relative to that
 * directory and creates the folders in between.
 */
#pragma once
// A folder of files a test writes, removed when the test is done.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Talvex::Testing {

class Scratch {
public:
    Scratch() {
        static int counter = 0;
        // The process id separates test processes running side by side, and the counter separates
        // the objects within one process.
        _root = std::filesystem::temp_directory_path() /
                ("talvex-check-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(_root);
    }
    ~Scratch() {
        // The overload with an error code reports failure without throwing, which matters in a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }
    // A copy would share the folder, and the first of the two to be destroyed would delete it
    // under the other.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((_root / path).parent_path());
        std::ofstream(_root / path, std::ios::binary) << text;
    }
    const std::filesystem::path& Root() const { return _root; }
    std::string Path(const std::string& p) const { return (_root / p).string(); }

private:
    std::filesystem::path _root;
};

}  // namespace Talvex::Testing
