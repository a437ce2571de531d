/*
 * Keeps an image in memory as four bytes per pixel, row after row, with both sides clamped to
 * 0..MaxImageSide. Both constructors leave pixels_ at exactly width_ * height_ * 4 bytes, and the
 * bounds checks in GetPixel and SetPixel rely on that.
 */
#include "Render/Texture2D.h"

#include <algorithm>

namespace Render {

namespace {
int ClampSide(int side) { return std::clamp(side, 0, MaxImageSide); }
}  // namespace

// pixels_ is sized from the clamped members, so the class must declare width_ and height_ before
// it.
Texture2D::Texture2D(int width, int height, std::string name)
    : Object(std::move(name)), width_(ClampSide(width)), height_(ClampSide(height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Texture2D::Texture2D(Image image, std::string name)
    : Object(std::move(name)), width_(ClampSide(image.width)), height_(ClampSide(image.height)),
      pixels_(std::move(image.pixels)) {
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

std::array<std::uint8_t, 4> Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // In a texture 4 wide, pixel (2, 1) starts at byte (1 * 4 + 2) * 4 = 24.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Texture2D::SetPixel(int x, int y, std::array<std::uint8_t, 4> rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    std::copy(rgba.begin(), rgba.end(), pixels_.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace Render
