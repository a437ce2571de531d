#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "Render/Image.h"
#include "Render/Texture2D.h"

namespace {

using NetTest::Pattern;

TEST(ImageDecode, PngKeepsEveryPixelAndAlpha) {
    const Render::Image source = Pattern(4, 3);
    auto decoded = Render::DecodeImage(Render::EncodePng(source));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 4);
    EXPECT_EQ(decoded->height, 3);
    EXPECT_EQ(decoded->pixels, source.pixels);

    const Render::Texture2D texture(std::move(*decoded), "pattern");
    EXPECT_EQ(texture.Width(), 4);
    EXPECT_EQ(texture.Name(), "pattern");
    EXPECT_EQ(texture.GetPixel(3, 2), (std::array<std::uint8_t, 4>{120, 80, 200, 105}));  // rows top to bottom
    EXPECT_EQ(texture.GetPixel(4, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

TEST(ImageDecode, GreyPngExpandsToOpaqueRgba) {
    auto decoded = Render::DecodeImage(NetTest::EncodeGreyPng(2, 2, 77));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, (std::vector<std::uint8_t>{77, 77, 77, 255, 77, 77, 77, 255, 77, 77, 77, 255, 77, 77, 77, 255}));
}

TEST(ImageDecode, JpegDecodesToOpaqueRgba) {
    Render::Image solid{16, 8, {}};
    for (int i = 0; i < 16 * 8; ++i) solid.pixels.insert(solid.pixels.end(), {200, 40, 90, 255});
    auto decoded = Render::DecodeImage(Render::EncodeJpeg(solid, 95));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 16);
    ASSERT_EQ(decoded->height, 8);
    ASSERT_EQ(decoded->pixels.size(), 16u * 8u * 4u);
    for (std::size_t i = 0; i < decoded->pixels.size(); i += 4) {
        EXPECT_NEAR(decoded->pixels[i], 200, 6);  // lossy
        EXPECT_NEAR(decoded->pixels[i + 1], 40, 6);
        EXPECT_NEAR(decoded->pixels[i + 2], 90, 6);
        EXPECT_EQ(decoded->pixels[i + 3], 255);
    }
}

std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// A PNG signature and an IHDR chunk claiming `width` x `height`, with a valid CRC.
std::vector<std::uint8_t> PngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = Render::EncodePng(Pattern(1, 1));
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put32(16, width);  // signature (8) + length (4) + "IHDR" (4)
    put32(20, height);
    std::uint32_t crc = 0xFFFFFFFFu;  // CRC-32 over "IHDR" and its 13 data bytes
    for (std::size_t i = 12; i < 12 + 4 + 13; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put32(29, crc ^ 0xFFFFFFFFu);
    return bytes;
}

struct BadImage {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;  // part of the error text
};

class ImageDecodeFailure : public ::testing::TestWithParam<BadImage> {};

TEST_P(ImageDecodeFailure, ReturnsNothingWithAReason) {
    std::string error;
    EXPECT_FALSE(Render::DecodeImage(GetParam().bytes, &error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ImageDecodeFailure,
    ::testing::Values(BadImage{"Empty", {}, "not a PNG or JPEG"},
                      BadImage{"Text", {'<', 'h', 't', 'm', 'l', '>'}, "not a PNG or JPEG"},
                      BadImage{"TruncatedPng", Truncated(Render::EncodePng(Pattern(4, 3)), 40), "PNG"},
                      BadImage{"TruncatedJpeg", Truncated(Render::EncodeJpeg(Pattern(4, 3), 95), 12), "JPEG"},
                      BadImage{"HugePng", PngHeaderClaiming(100000, 100000), "too large"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
