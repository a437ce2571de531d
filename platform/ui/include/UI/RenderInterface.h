#pragma once
// What a panel hands to whoever draws it. After layout the panel turns its elements into a
// draw list: per element a batch of primitives in the element's own coordinates, with the
// element's world transform, its opacity (parents' multiplied in) and the clip rectangle of
// the scroll views and overflow: hidden elements above it. The backend implements
// RenderInterface: it loads and makes textures and draws the list in order, painter-style.
// Element geometry is kept between frames and rebuilt only for elements that changed.
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "UI/Events.h"
#include "UI/Style.h"

namespace UI {

using TextureHandle = std::uint32_t;
inline constexpr TextureHandle NoTexture = 0;

// A rectangle drawn by a signed-distance shader: four corner radii, four border widths,
// the background inside the border.
struct BoxPrimitive {
    Rect rect;  // element coordinates
    Color fill;
    Color border;
    glm::vec4 borderWidths{0.0f};  // left, top, right, bottom
    glm::vec4 radii{0.0f};         // top-left, top-right, bottom-right, bottom-left
};

// A textured rectangle: a picture (RGBA), or one glyph of the text atlas (coverage only,
// tinted with `color`).
struct QuadPrimitive {
    Rect rect;                       // element coordinates
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1; v grows downwards
    Color color = Color::Rgba(1, 1, 1, 1);
    TextureHandle texture = NoTexture;
    bool coverage = false;  // glyph: the texture's red channel is the coverage
};

// One element's primitives and how they reach the screen. Boxes draw before quads.
struct DrawBatch {
    glm::mat3 transform{1.0f};  // element -> panel coordinates
    float opacity = 1.0f;
    bool clipped = false;
    Rect clip;  // panel coordinates, when clipped
    std::uint32_t firstBox = 0, boxCount = 0;
    std::uint32_t firstQuad = 0, quadCount = 0;
};

struct DrawList {
    std::vector<BoxPrimitive> boxes;
    std::vector<QuadPrimitive> quads;
    std::vector<DrawBatch> batches;
    float scale = 1.0f;           // panel units to screen pixels
    std::uint64_t revision = 0;   // changes whenever anything in the list changed; unique across panels
};

enum class TextureFormat : std::uint8_t { Rgba8, R8 };

class RenderInterface {
public:
    virtual ~RenderInterface() = default;
    // A picture by content path; NoTexture (and one log line from the backend) when it
    // cannot be loaded. `size` receives its pixel size.
    virtual TextureHandle LoadTexture(const std::string& path, glm::ivec2& size) = 0;
    // A texture made from pixels (rows top to bottom), e.g. the glyph atlas.
    virtual TextureHandle GenerateTexture(const std::uint8_t* pixels, glm::ivec2 size, TextureFormat format) = 0;
    // New contents for a generated texture of the same size and format.
    virtual void UpdateTexture(TextureHandle texture, const std::uint8_t* pixels) = 0;
    virtual void ReleaseTexture(TextureHandle texture) = 0;
    virtual void RenderDrawList(const DrawList& list) = 0;
};

}  // namespace UI
