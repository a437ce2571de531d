// The 2D half of a tile on images made in code: the indexed PNG encoder, the subject's coverage
// from its drawings over black and over white, and the framing over the backdrop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "PalettePng.h"
#include "Tile.h"

namespace {

Render::Image Filled(int w, int h, auto colour) {
    Render::Image image{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::array<int, 3> c = colour(x, y);
            std::uint8_t* p = &image.pixels[(std::size_t(y) * w + x) * 4];
            p[0] = std::uint8_t(c[0]), p[1] = std::uint8_t(c[1]), p[2] = std::uint8_t(c[2]), p[3] = 255;
        }
    return image;
}

int MaxDifference(const Render::Image& a, const Render::Image& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (i % 4 != 3) worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return worst;
}

TEST(PalettePng, AnImageWithFewColoursComesBackExactly) {
    // Four flat quadrants: fewer colours than the palette holds, so none is merged.
    const auto image = Filled(32, 32, [](int x, int y) -> std::array<int, 3> {
        return {x < 16 ? 200 : 20, y < 16 ? 40 : 180, (x < 16) == (y < 16) ? 90 : 250};
    });
    const auto bytes = Thumbnails::EncodePalettePng(image, 64);
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes[25], 3) << "colour type 3: indexed";
    const auto decoded = Render::DecodeImage(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, image.pixels);
}

TEST(PalettePng, AGradientKeepsCloseToItsColoursAndTheSameImageGivesTheSameBytes) {
    // 4096 distinct colours into 64: median cut and refinement keep every pixel within a few levels
    // (a smooth ramp of 64 levels per channel needs about 16 per step, shared over three channels).
    const auto image = Filled(64, 64, [](int x, int y) -> std::array<int, 3> { return {x * 4, y * 4, 128}; });
    const auto bytes = Thumbnails::EncodePalettePng(image, 64);
    const auto decoded = Render::DecodeImage(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_LE(MaxDifference(image, *decoded), 24);
    std::set<std::array<std::uint8_t, 3>> colours;
    for (std::size_t i = 0; i < decoded->pixels.size(); i += 4)
        colours.insert({decoded->pixels[i], decoded->pixels[i + 1], decoded->pixels[i + 2]});
    EXPECT_LE(colours.size(), 64u);
    EXPECT_GT(colours.size(), 48u) << "the palette is used, not collapsed";
    EXPECT_EQ(Thumbnails::EncodePalettePng(image, 64), bytes);
}

TEST(PalettePng, AnImageWhosePixelsDoNotMatchItsSizeIsRefused) {
    Render::Image bad{4, 4, std::vector<std::uint8_t>(10)};
    EXPECT_TRUE(Thumbnails::EncodePalettePng(bad).empty());
    EXPECT_TRUE(Thumbnails::EncodePalettePng(Render::Image{}).empty());
}

TEST(TileCoverage, TheDrawingsOverBlackAndWhiteTellTheSubjectFromTheBackdrop) {
    // Left half: an opaque grey subject, the same in both drawings. Right half: the clear colour.
    const auto overBlack = Filled(8, 2, [](int x, int) -> std::array<int, 3> { return x < 4 ? std::array{128, 128, 128} : std::array{0, 0, 0}; });
    const auto overWhite = Filled(8, 2, [](int x, int) -> std::array<int, 3> {
        return x < 4 ? std::array{128, 128, 128} : std::array{208, 208, 208};  // the tone curve's white
    });
    Thumbnails::Clear clear;
    clear.white = glm::vec3(Thumbnails::SrgbToLinear(208));
    const auto layer = Thumbnails::Coverage(overBlack, overWhite, clear);
    ASSERT_TRUE(layer);
    EXPECT_NEAR(layer->pixels[0].Coverage(), 1.0f, 1e-4f);
    EXPECT_NEAR(layer->pixels[0].colour.g, Thumbnails::SrgbToLinear(128), 1e-4f);
    EXPECT_NEAR(layer->pixels[7].Coverage(), 0.0f, 1e-4f);
    const auto bounds = Thumbnails::CoveredBounds(*layer);
    EXPECT_EQ(bounds.min, glm::vec2(0, 0));
    EXPECT_EQ(bounds.max, glm::vec2(4, 2));
    EXPECT_FALSE(Thumbnails::Coverage(overBlack, Filled(4, 2, [](int, int) { return std::array{0, 0, 0}; }), clear));
}

TEST(TileCompose, TheSubjectIsFramedCentredOverALightNeutralBackdrop) {
    // A 20x10 red block at the left of a 100x100 layer, framed to fill half the tile.
    Thumbnails::Layer layer{100, 100, std::vector<Thumbnails::Texel>(100 * 100)};
    for (int y = 40; y < 50; ++y)
        for (int x = 10; x < 30; ++x) layer.pixels[std::size_t(y) * 100 + x] = {{0.5f, 0.0f, 0.0f}, glm::vec3(0.0f)};
    const auto bounds = Thumbnails::CoveredBounds(layer);
    const auto tile = Thumbnails::Compose(layer, Thumbnails::FitTo(bounds, 0.5f), bounds, 64);
    ASSERT_EQ(tile.width, 64);
    auto at = [&](int x, int y) { return &tile.pixels[(std::size_t(y) * 64 + x) * 4]; };
    // The block spans the middle half across: x 16..48, y 24..40.
    EXPECT_GT(at(32, 32)[0], 180);
    EXPECT_LT(at(32, 32)[1], 10);
    EXPECT_GT(at(17, 32)[0], 180);
    EXPECT_LT(at(14, 32)[0] - at(14, 32)[1], 10) << "left of the block is backdrop";
    // The backdrop: light grey, neutral within a few levels, opaque, in every corner.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) {
        const std::uint8_t* p = at(x, y);
        EXPECT_GE(p[0], 190);
        EXPECT_LE(p[0], 245);
        EXPECT_LE(std::abs(int(p[0]) - int(p[2])), 10);
        EXPECT_EQ(p[3], 255);
    }
}

}  // namespace
