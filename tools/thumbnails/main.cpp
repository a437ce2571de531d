// talvex-thumbnails: renders the tiles of the configurator's paints, wheels, trims and interiors
// from the car, with the module's renderer, and writes each where its variant's "thumbnail"
// names it (under the content folder). Needs a display: run it through scripts/with-display.
// The same build writes the same bytes; --check renders and compares instead of writing.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Runtime.h"
#include "Kavra/Product.h"
#include "PalettePng.h"
#include "Studio.h"
#include "app/TalvexModule.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Usage =
    "usage: talvex-thumbnails [--content DIR] [--product PATH] [--out DIR] [--check] [CODE...]\n"
    "  Renders the thumbnail of every paint, wheel design, trim and interior of the product (or of\n"
    "  the variants CODE...) and writes it to the variant's \"thumbnail\" path under --out.\n"
    "  --content DIR   content folder (default: content)\n"
    "  --product PATH  the product's content path (default: Products/talvex-e)\n"
    "  --out DIR       where the images go (default: the content folder)\n"
    "  --check         write nothing; exit 1 when a rendered image differs from the file\n"
    "Exit status: 0 done, 1 a variant failed or differs, 2 could not run.\n";

// A file that cannot be opened reads as empty, which --check reports as a difference, since empty
// encodings are rejected before the comparison.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

int main(int argc, char** argv) {
    std::string content = "content", product = "Products/talvex-e", out;
    bool check = false;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances the loop's own index, so the value is not parsed again as an argument. False
        // when the option is the last argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if ((arg == "--content" && value(content)) || (arg == "--product" && value(product)) ||
            (arg == "--out" && value(out)))
            continue;
        // An option that lacks its value also ends up here and, starting with a dash, gets the
        // usage text and status 2.
        if (arg == "--check") check = true;
        else if (!arg.empty() && arg[0] != '-') only.push_back(arg);
        else {
            std::fputs(Usage, stderr);
            return 2;
        }
    }
    // Done after the loop, so --out follows --content wherever that stands on the command line.
    if (out.empty()) out = content;
    if (!fs::is_directory(content)) {
        std::fprintf(stderr, "talvex-thumbnails: no content folder '%s'\n", content.c_str());
        return 2;
    }

    Talvex::App::RegisterModule();
    // Declared before the studio, which keeps a reference to it, so that the studio is destroyed
    // first.
    Engine::Runtime runtime(Engine::RuntimeOptions{.contentRoot = content});
    std::string error;
    auto studio = Thumbnails::Studio::Open(runtime, product, error);
    if (!studio) {
        std::fprintf(stderr, "talvex-thumbnails: %s\n", error.c_str());
        return 2;
    }

    std::vector<const Kavra::Feature*> variants;
    if (only.empty()) {
        variants = studio->Variants();
    } else {
        // Every code is looked up before anything is drawn, so one unknown code ends the run with
        // status 2 and no file written. Variants are drawn in the order given, and a repeated code
        // is drawn again.
        for (const std::string& code : only) {
            const Kavra::Feature* f = studio->Product().Table().FindFeature(code);
            if (!f) {
                std::fprintf(stderr, "talvex-thumbnails: the product has no variant '%s'\n", code.c_str());
                return 2;
            }
            variants.push_back(f);
        }
    }

    int failed = 0;
    std::size_t total = 0;
    for (const Kavra::Feature* feature : variants) {
        // From here on a failure is counted and the loop moves on, so one bad variant does not
        // keep the others from being rendered.
        if (feature->Thumbnail.empty()) {
            std::fprintf(stderr, "%s: the variant names no \"thumbnail\" path\n", feature->Code.c_str());
            ++failed;
            continue;
        }
        auto tile = studio->RenderTile(feature->Code, error);
        // Empty bytes stand for both failures, no tile and no encoding; the message below tells
        // them apart by `tile`, as `error` belongs to RenderTile.
        std::vector<std::uint8_t> bytes = tile ? Thumbnails::EncodePalettePng(*tile, Thumbnails::TileColours) : std::vector<std::uint8_t>{};
        if (bytes.empty()) {
            std::fprintf(stderr, "%s: %s\n", feature->Code.c_str(), tile ? "the image could not be encoded" : error.c_str());
            ++failed;
            continue;
        }
        total += bytes.size();
        const fs::path path = fs::path(out) / feature->Thumbnail;
        if (check) {
            // Compares the encoded bytes, not the pixels, so a change in the encoder or the
            // palette size also counts as a difference.
            const bool same = ReadFile(path) == bytes;
            std::printf("%s %s\n", same ? "same" : "DIFFERS", path.string().c_str());
            failed += !same;
            continue;
        }
        // The error code overload keeps a failure from throwing. It is not examined here: without
        // the folder the file does not open, and the test after the write reports that.
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Covers a failed open too, because the stream stays in its failed state through the
        // write.
        if (!file) {
            std::fprintf(stderr, "%s: cannot write %s\n", feature->Code.c_str(), path.string().c_str());
            ++failed;
            continue;
        }
        std::printf("wrote %s (%zu bytes)\n", path.string().c_str(), bytes.size());
    }
    // The first number is the variants asked for, failures included: 12 variants of which one has
    // no path print as 12 images and 1 failed, with exit status 1. The byte total counts every
    // encoded tile, also under --check.
    std::printf("%zu images, %zu bytes in all; %d %s\n", variants.size(), total, failed,
                check ? "differ or failed" : "failed");
    return failed ? 1 : 0;
}
