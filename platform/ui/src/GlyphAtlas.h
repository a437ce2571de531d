#pragma once
// Glyphs for drawing text: shaped with HarfBuzz, rasterised by FreeType at the panel's pixel
// size into one coverage texture shared by a panel's text. Shaping advances are the ones
// measurement uses, so drawn lines fill exactly the boxes layout gave them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UI/RenderInterface.h"

namespace UI {

class GlyphAtlas {
public:
    static constexpr int Side = 1024;

    explicit GlyphAtlas(std::string fontDirectory);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Quads for one line of UTF-8 text whose pen starts at `origin` (left end of the
    // baseline, element coordinates). `scale` is screen pixels per panel unit.
    void AppendLine(std::string_view text, float fontSize, FontStyle style, float scale, glm::vec2 origin,
                    Color color, TextureHandle texture, std::vector<QuadPrimitive>& out);
    // Top of the line box to the baseline, in panel units.
    float Ascender(float fontSize, FontStyle style);

    // Coverage, Side x Side, one byte a pixel; Dirty() after new glyphs went in.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    bool Dirty() const { return dirty_; }
    void ClearDirty() { dirty_ = false; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::uint8_t> pixels_;
    bool dirty_ = true;
};

}  // namespace UI
