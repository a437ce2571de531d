/*
 * Turns two drawings of one subject into an opaque square tile. Coverage solves each pixel for the
 * subject's own light and the share of the backdrop it lets through, CoveredBounds with FitTo, or
 * Whole, picks the square to show, and Compose averages that square down and adds a new backdrop
 * behind it. Bytes are decoded to linear light on the way in and encoded again only as the last
 * step, so sums and averages work on light rather than on sRGB values.
 */
#include "Tile.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Thumbnails {

namespace {

// A function-local static, because BackdropColour below is computed through it, possibly before
// main starts; the first caller builds it, whoever that is.
const std::array<float, 256>& DecodeTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[std::size_t(i)] = float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

// The channels are narrowed to bytes, so they must lie in 0 to 255; 256 would wrap to 0.
glm::vec3 Srgb(int r, int g, int b) {
    return {SrgbToLinear(std::uint8_t(r)), SrgbToLinear(std::uint8_t(g)), SrgbToLinear(std::uint8_t(b))};
}

// The backdrop: one light, neutral grey, that reads as a surface on the light theme and as a lit
// card on the dark one. Flat, so that a tile's few palette colours all go to its subject (a
// gradient would show as rings).
const glm::vec3 BackdropColour = Srgb(0xE6, 0xE7, 0xE9);

// How much light the ground shadow leaves at a tile position: a soft ellipse under the subject.
float GroundShadow(glm::vec2 p, glm::vec2 centre, glm::vec2 radius) {
    // At the centre half the light is left; on the ellipse's edge, where dot(d, d) is 1, about
    // 0.96. Both radii must be non-zero.
    const glm::vec2 d = (p - centre) / radius;
    return 1.0f - 0.5f * std::exp(-2.5f * glm::dot(d, d));
}

struct Tap {
    int index;
    float weight;
};

// Area weights along one axis: output pixel i covers [origin + i * scale, origin + (i + 1) * scale)
// of the source; source pixels outside [0, n) count as uncovered.
std::vector<std::vector<Tap>> AreaTaps(float origin, float scale, int outputs, int n) {
    // With origin 0 and scale 2.5, output 0 covers [0, 2.5) and gets source pixels 0, 1 and 2 at
    // weights 0.4, 0.4 and 0.2.
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(outputs));
    for (int i = 0; i < outputs; ++i) {
        const float u0 = origin + float(i) * scale, u1 = u0 + scale;
        for (int k = int(std::floor(u0)); k < int(std::ceil(u1)); ++k) {
            // The weights are not rescaled to make up for skipped pixels: with origin -1 and scale
            // 2, output 0 keeps only pixel 0 at 0.5, and Compose turns the missing half into
            // backdrop.
            if (k < 0 || k >= n) continue;
            const float w = (std::min(float(k + 1), u1) - std::max(float(k), u0)) / scale;
            if (w > 0) taps[std::size_t(i)].push_back({k, w});
        }
    }
    return taps;
}

}  // namespace

float SrgbToLinear(std::uint8_t value) { return DecodeTable()[value]; }

std::uint8_t LinearToSrgb(float value) {
    // A lamp's light added to the backdrop can exceed 1; unclamped, it would not fit the byte.
    const double c = std::clamp(double(value), 0.0, 1.0);
    const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return std::uint8_t(std::lround(s * 255.0));
}

std::optional<Layer> Coverage(const Render::Image& overBlack, const Render::Image& overWhite, const Clear& clear) {
    // The images are only compared with each other; the loop below also relies on each holding
    // four bytes per pixel.
    if (overBlack.width != overWhite.width || overBlack.height != overWhite.height ||
        overBlack.pixels.size() != overWhite.pixels.size())
        return std::nullopt;
    Layer layer;
    layer.width = overBlack.width;
    layer.height = overBlack.height;
    layer.pixels.resize(std::size_t(layer.width) * layer.height);
    // The floor keeps the division below finite when a channel's two clear colours coincide.
    const glm::vec3 span = glm::max(clear.white - clear.black, glm::vec3(1e-4f));
    for (std::size_t i = 0; i < layer.pixels.size(); ++i) {
        const std::uint8_t* a = &overBlack.pixels[i * 4];
        const std::uint8_t* b = &overWhite.pixels[i * 4];
        const glm::vec3 ca{SrgbToLinear(a[0]), SrgbToLinear(a[1]), SrgbToLinear(a[2])};
        const glm::vec3 cb{SrgbToLinear(b[0]), SrgbToLinear(b[1]), SrgbToLinear(b[2])};
        Texel& t = layer.pixels[i];
        // Each drawing is colour + through * clear, so subtracting them cancels the colour. With
        // clears 0 and 1, readings of 0.2 and 0.7 give through 0.5 and colour 0.2.
        t.through = glm::clamp((cb - ca) / span, glm::vec3(0.0f), glm::vec3(1.0f));
        t.colour = glm::max(ca - t.through * clear.black, glm::vec3(0.0f));
    }
    return layer;
}

Bounds CoveredBounds(const Layer& layer) {
    constexpr float Trace = 0.02f;
    // Starts inside out, so the first covered pixel sets all four edges: a lone pixel at (5, 7)
    // gives (5, 7) to (6, 8). With none covered, x1 stays 0 and the result is empty.
    int x0 = layer.width, y0 = layer.height, x1 = 0, y1 = 0;
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x)
            if (layer.pixels[std::size_t(y) * layer.width + x].Coverage() > Trace) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
    if (x1 <= x0) return {};
    return {{float(x0), float(y0)}, {float(x1), float(y1)}};
}

Framing FitTo(const Bounds& bounds, float fill) {
    Framing f;
    f.centre = bounds.Centre();
    // Bounds of 120 by 60 at fill 0.8 give a side of 150. Empty bounds give side 0, for which
    // Compose returns an empty image.
    f.side = std::max(bounds.Size().x, bounds.Size().y) / std::clamp(fill, 0.05f, 1.0f);
    return f;
}

Framing Whole(const Layer& layer) {
    Framing f;
    f.centre = {layer.width * 0.5f, layer.height * 0.5f};
    f.side = float(std::max(layer.width, layer.height));
    return f;
}

Render::Image Compose(const Layer& layer, const Framing& framing, const Bounds& shadowBounds, int size) {
    Render::Image out;
    if (size <= 0 || framing.side <= 0 || layer.pixels.empty()) return out;
    const float scale = framing.side / float(size);
    const glm::vec2 origin = framing.centre - glm::vec2(framing.side * 0.5f);
    const auto across = AreaTaps(origin.x, scale, size, layer.width);
    const auto down = AreaTaps(origin.y, scale, size, layer.height);

    // Rows first, then columns; what falls outside the layer is uncovered.
    auto sample = [](const std::vector<Tap>& taps, auto texel) {
        // Both start at zero because this is a running sum; Texel's default through of 1 would
        // count as extra backdrop.
        Texel sum{glm::vec3(0.0f), glm::vec3(0.0f)};
        float weight = 0;
        for (const Tap& t : taps) {
            const Texel& s = texel(t.index);
            sum.colour += t.weight * s.colour;
            sum.through += t.weight * s.through;
            weight += t.weight;
        }
        sum.through += std::max(0.0f, 1.0f - weight) * glm::vec3(1.0f);
        return sum;
    };
    // One row per layer row, already reduced to the tile's width. The row pass has put its own
    // shortfall into through, so the column pass adds only the vertical one.
    std::vector<Texel> rows(std::size_t(layer.height) * size);
    for (int y = 0; y < layer.height; ++y)
        for (int i = 0; i < size; ++i)
            rows[std::size_t(y) * size + i] =
                sample(across[std::size_t(i)], [&](int x) -> const Texel& { return layer.pixels[std::size_t(y) * layer.width + x]; });

    // The shadow's ellipse in tile pixels: as wide as most of the subject, at its lowest point.
    const glm::vec2 shadowCentre{(shadowBounds.Centre().x - origin.x) / scale,
                                 (shadowBounds.max.y - origin.y) / scale - size * 0.02f};
    const glm::vec2 shadowRadius{std::max(1.0f, shadowBounds.Size().x / scale * 0.5f), size * 0.06f};

    out.width = out.height = size;
    out.pixels.resize(std::size_t(size) * size * 4);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const Texel subject =
                sample(down[std::size_t(j)], [&](int y) -> const Texel& { return rows[std::size_t(y) * size + i]; });
            const glm::vec2 p{i + 0.5f, j + 0.5f};
            glm::vec3 back = BackdropColour;
            if (framing.groundShadow && !shadowBounds.Empty()) back *= GroundShadow(p, shadowCentre, shadowRadius);
            // The subject's colour is already weighted by its coverage, so it is added as it is;
            // only the backdrop is scaled.
            const glm::vec3 colour = subject.colour + subject.through * back;
            std::uint8_t* px = &out.pixels[(std::size_t(j) * size + i) * 4];
            px[0] = LinearToSrgb(colour.r);
            px[1] = LinearToSrgb(colour.g);
            px[2] = LinearToSrgb(colour.b);
            px[3] = 255;
        }
    return out;
}

}  // namespace Thumbnails
