#pragma once
// The panel's drawing state: the draw list, the glyph atlas, the backend's textures and the
// elements that asked to be repainted since the last build.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GlyphAtlas.h"
#include "UI/Panel.h"
#include "UI/RenderInterface.h"

namespace UI {

struct ElementGeometry {
    std::vector<BoxPrimitive> boxes;
    std::vector<QuadPrimitive> quads;
    // What the geometry was made from.
    std::uint64_t repaintVersion = ~0ull;
    glm::vec2 size{-1.0f};
    float scale = 0.0f;
    std::uint64_t backend = 0;
    // Where the last full build put it.
    std::uint64_t build = 0;
    std::uint32_t batch = ~0u;  // none: nothing drawn
    bool displayed = false, visible = false;
    float opacity = 1.0f;
    Overflow overflow = Overflow::Visible;
    bool reportedText = false;  // its ill-formed text was logged
    // The glyphs of the element's text and what they were made from.
    struct TextKey {
        std::string text;
        float fontSize;
        FontStyle style;
        Color color;
        Rect content;
        TextAlign align;
        WhiteSpace whiteSpace;
        float scale;
        std::uint64_t backend;
        friend bool operator==(const TextKey&, const TextKey&) = default;
    };
    TextKey textKey{};
    bool hasText = false;
    std::vector<QuadPrimitive> text;
};

struct DrawState {
    DrawList list;
    RenderInterface* backend = nullptr;
    std::uint64_t backendGeneration = 0;
    std::uint64_t build = 0;
    std::unique_ptr<GlyphAtlas> atlas;
    TextureHandle atlasTexture = NoTexture;
    struct Picture {
        TextureHandle texture = NoTexture;
        glm::ivec2 size{0};
    };
    std::map<std::string, Picture, std::less<>> pictures;
    std::vector<std::pair<Element*, std::weak_ptr<const void>>> repaint;
    bool warnedDepth = false;
};

}  // namespace UI
