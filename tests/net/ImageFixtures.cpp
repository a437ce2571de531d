#include "ImageFixtures.h"

#include <png.h>

#include <cstring>
#include <stdexcept>


namespace NetTest {

Render::Image Pattern(int width, int height) {
    Render::Image image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(40 * y),
                                                     200, static_cast<std::uint8_t>(255 - 50 * x)});
    return image;
}

namespace {
std::vector<std::uint8_t> WritePng(png_image& png, const void* pixels) {
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels, 0, nullptr)) throw std::runtime_error(png.message);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels, 0, nullptr)) throw std::runtime_error(png.message);
    out.resize(size);
    return out;
}
}  // namespace

std::vector<std::uint8_t> EncodeGreyPng(int width, int height, std::uint8_t level) {
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(width * height), level);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_GRAY;
    return WritePng(png, grey.data());
}

}  // namespace NetTest
