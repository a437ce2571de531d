#pragma once
// Images made in the test itself, so the expected pixels are known exactly; RGBA images are
// encoded with the module's own Render::EncodePng and Render::EncodeJpeg.
#include <cstdint>
#include <vector>

#include "Render/Image.h"

namespace NetTest {

// A w x h image whose pixel (x, y) is (40x, 40y, 200, 255 - 50x), visibly different per pixel.
Render::Image Pattern(int width, int height);
// Grey PNG with 8-bit samples.
std::vector<std::uint8_t> EncodeGreyPng(int width, int height, std::uint8_t level);

}  // namespace NetTest
