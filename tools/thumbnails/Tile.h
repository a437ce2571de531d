#pragma once
// The 2D half of a thumbnail: a drawn subject with its coverage, framed into a square tile over
// a backdrop. Everything is computed in linear light.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "Render/Image.h"

namespace Thumbnails {

// One pixel of a drawn subject: the light it gives, and the share of the light behind it that
// comes through, per channel (glass tints, lamps add). An uncovered pixel gives none and lets all through.
struct Texel {
    glm::vec3 colour{0.0f};
    glm::vec3 through{1.0f};
    float Coverage() const { return 1.0f - (through.r + through.g + through.b) / 3.0f; }
};

// A subject as drawn, in linear light.
struct Layer {
    int width = 0;
    int height = 0;
    std::vector<Texel> pixels;
};

// The backdrop colours the renderer gives for a linear clear colour of black and of white; they
// need not be black and white once the tone curve has run.
struct Clear {
    glm::vec3 black{0.0f};
    glm::vec3 white{1.0f};
};

float SrgbToLinear(std::uint8_t value);
std::uint8_t LinearToSrgb(float value);

// The subject drawn twice on the same camera, over a black and over a white clear colour: where
// the two agree the subject covers the pixel, where they differ by the whole backdrop it does not.
// Null when the images differ in size.
std::optional<Layer> Coverage(const Render::Image& overBlack, const Render::Image& overWhite, const Clear& clear);

// Bounds of the pixels a layer covers (coverage above a trace), in pixels: min inclusive, max exclusive.
struct Bounds {
    glm::vec2 min{0.0f}, max{0.0f};
    bool Empty() const { return max.x <= min.x || max.y <= min.y; }
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Centre() const { return (min + max) * 0.5f; }
};
Bounds CoveredBounds(const Layer& layer);

struct Framing {
    // The square of the layer that becomes the tile: its centre and side, in layer pixels.
    glm::vec2 centre{0.0f};
    float side = 0.0f;
    // A soft shadow on the ground below the subject.
    bool groundShadow = false;
};

// The square that fits `bounds` with its longer side at `fill` of the tile, centred on them.
Framing FitTo(const Bounds& bounds, float fill);
// The whole layer (square layers only are drawn whole).
Framing Whole(const Layer& layer);

// The tile, `size` pixels square: the framed part of `layer` averaged down (parts outside the
// layer are uncovered) over the backdrop, in sRGB, opaque. `shadowBounds` places the ground
// shadow (layer pixels); it is drawn only when the framing asks for one.
Render::Image Compose(const Layer& layer, const Framing& framing, const Bounds& shadowBounds, int size);

}  // namespace Thumbnails
