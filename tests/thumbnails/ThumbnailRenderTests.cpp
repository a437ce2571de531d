// One committed tile rendered again by the studio and compared with its file; without an X
// display (scripts/with-display) they skip, as the other golden tests do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "Engine/Runtime.h"
#include "Kavra/Product.h"
#include "PalettePng.h"
#include "Render/RenderSystem.h"
#include "Studio.h"

namespace {

class ThumbnailRender : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display: run through scripts/with-display";
        std::string error;
        studio = Thumbnails::Studio::Open(runtime, "Products/talvex-e", error);
        ASSERT_NE(studio, nullptr) << error;
    }

    // The committed file of a variant, decoded.
    std::optional<Render::Image> Committed(const std::string& code) {
        const Kavra::Feature* feature = studio->Product().Table().FindFeature(code);
        if (!feature) return std::nullopt;
        std::ifstream in(std::filesystem::path(TALVEX_CONTENT_DIR) / feature->Thumbnail, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        return Render::DecodeImage(bytes);
    }

    Engine::Runtime runtime{Engine::RuntimeOptions{TALVEX_CONTENT_DIR}};
    std::unique_ptr<Thumbnails::Studio> studio;
};

// Pixels that differ by more than a few levels, in per cent (software rasterizers differ at edges).
double OffPercent(const Render::Image& a, const Render::Image& b) {
    std::size_t off = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
        off += d > 12;
    }
    return 100.0 * double(off) / double(a.pixels.size() / 4);
}

TEST_F(ThumbnailRender, AWheelTileRendersAsCommitted) {
    // A paint drawn first leaves nothing behind: the wheel tile is the committed one all the same.
    std::string error;
    ASSERT_TRUE(studio->RenderTile("color-c06", error)) << error;
    const auto tile = studio->RenderTile("wheels-w3", error);
    ASSERT_TRUE(tile) << error;
    const auto bytes = Thumbnails::EncodePalettePng(*tile, Thumbnails::TileColours);
    const auto rendered = Render::DecodeImage(bytes);
    const auto committed = Committed("wheels-w3");
    ASSERT_TRUE(rendered);
    ASSERT_TRUE(committed) << "no committed tile for wheels-w3 (run talvex-thumbnails)";
    ASSERT_EQ(committed->width, rendered->width);
    ASSERT_EQ(committed->height, rendered->height);
    const double off = OffPercent(*rendered, *committed);
    if (off > 1.0) Render::WriteImage(*rendered, (std::filesystem::temp_directory_path() / "wheels-w3-rendered.png").string());
    EXPECT_LE(off, 1.0) << "per cent of pixels off; the rendered tile is in the temporary folder";
}

TEST_F(ThumbnailRender, TheSameTileRendersToTheSameBytesTwice) {
    // Nothing time-dependent reaches a tile: a paint, a trim (drawn on the whole car) and the
    // paint again come out byte for byte the same.
    std::string error;
    const auto first = studio->RenderTile("color-c11", error);
    ASSERT_TRUE(first) << error;
    ASSERT_TRUE(studio->RenderTile("trim-t2", error)) << error;
    const auto again = studio->RenderTile("color-c11", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(Thumbnails::EncodePalettePng(*first), Thumbnails::EncodePalettePng(*again));
}

TEST_F(ThumbnailRender, AVariantWithoutAShotIsRefusedWithItsReason) {
    std::string error;
    EXPECT_FALSE(studio->RenderTile("acc-roofbox", error));
    EXPECT_NE(error.find("accessories"), std::string::npos) << error;
    EXPECT_FALSE(studio->RenderTile("color-nope", error));
    EXPECT_NE(error.find("color-nope"), std::string::npos) << error;
}

}  // namespace
