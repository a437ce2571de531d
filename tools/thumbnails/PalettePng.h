#pragma once
// Small PNG files for rendered tiles: the image reduced to at most 256 colours (median cut,
// refined by a few rounds of k-means, no dithering) and written as an indexed PNG at the
// strongest compression. The same pixels always give the same bytes.
#include <cstdint>
#include <vector>

#include "Render/Image.h"

namespace Thumbnails {

struct Palette {
    // RGB triples, most used first.
    std::vector<std::uint8_t> colours;
    // One index per pixel, rows top to bottom.
    std::vector<std::uint8_t> indices;
    int Size() const { return static_cast<int>(colours.size() / 3); }
};

// Alpha is ignored: tiles are opaque. `maxColours` is clamped to 2..256.
Palette Quantize(const Render::Image& image, int maxColours = 256);
// The indexed PNG of an opaque image; empty for an empty image or one whose pixels do not match its size.
std::vector<std::uint8_t> EncodePalettePng(const Render::Image& image, int maxColours = 256);

}  // namespace Thumbnails
