// The checker never crashes on content or documents the module rejects: the first byte picks
// a file of the fixture folder, the rest replaces its text, and the whole check runs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Checker.h"

namespace {

namespace fs = std::filesystem;

// Paths are relative to the fixture folder and hold equally inside its working copy. The first
// input byte selects an entry modulo the array's length, so byte 9 gives 9 % 7 = 2, the rule file.
// Reordering or adding entries changes which file a saved input replaces.
const char* const kFiles[] = {
    "content/Configuration/FeatureSets/0-trim.json",  "content/Configuration/Features/Accessories/acc-bag.json",
    "content/Rules/trim-b-no-red.json",               "content/Products/car.json",
    "content/Models/Car.json",                        "content/Data/Constants.json",
    "market.json",
};

// The static local runs the copy once per process, on the first call. An old folder is removed
// first because the copy, given no overwrite option, fails on files that already exist.
const fs::path& Work() {
    static const fs::path work = [] {
        fs::path dir = fs::temp_directory_path() / "talvex-check-fuzz";
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::copy(fs::path(TALVEX_FIXTURES_DIR) / "check", dir, fs::copy_options::recursive);
        return dir;
    }();
    return work;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no byte to pick a file with. A single byte is valid: it leaves size - 1 =
    // 0 bytes of text, so the picked file becomes empty.
    if (size == 0) return 0;
    const std::string file = kFiles[data[0] % (sizeof(kFiles) / sizeof(kFiles[0]))];
    const fs::path target = Work() / file;
    std::string original;
    {
        // Read from the fixture folder, not from the working copy, so the text put back later
        // can't come from an earlier input.
        std::ifstream in(fs::path(TALVEX_FIXTURES_DIR) / "check" / file, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before the checks open the file.
    std::ofstream(target, std::ios::binary).write(reinterpret_cast<const char*>(data + 1),
                                                   static_cast<std::streamsize>(size - 1));
    Talvex::Check::CheckOptions options;
    options.content = Work() / "content";
    options.documents = {(Work() / "market.json").string()};
    options.timeoutSeconds = 1;
    Talvex::Check::Report report;
    std::string error;
    Talvex::Check::RunChecks(options, report, error);
    // Later inputs in this process share the working copy, so the replaced file has to be
    // restored; each run then differs from the fixture in one file only.
    std::ofstream(target, std::ios::binary) << original;
    return 0;
}
