#pragma once
// Images encoded in the test itself, so the expected pixels are known exactly.
#include <cstdint>
#include <vector>

#include "Render/Image.h"

namespace NetTest {

// A w x h image whose pixel (x, y) is (40x, 40y, 200, 255 - 50x), visibly different per pixel.
Render::Image Pattern(int width, int height);
std::vector<std::uint8_t> EncodePng(const Render::Image& image);
// Grey PNG with 8-bit samples.
std::vector<std::uint8_t> EncodeGreyPng(int width, int height, std::uint8_t level);
std::vector<std::uint8_t> EncodeJpeg(const Render::Image& image, int quality = 95);

}  // namespace NetTest
