/*
 * Turns lines of text into textured quads, drawing each glyph once into a single-channel atlas.
 * AppendLine shapes the text or finds its cached run, looks up an atlas slot per glyph for the
 * pixel size, and emits quads in panel units. Runs hold font units and so serve every size, while
 * slots are tied to style, pixel size and glyph. Slots are not moved or freed, which lets runs
 * keep copies of them. The UTF-8 helpers check or repair text.
 */
#include "GlyphAtlas.h"

#include "FontFaces.h"

#include <array>
#include <cmath>
#include <unordered_map>

#include "Engine/Log.h"
#include "UI/Text.h"

namespace UI {

namespace {
// Bytes of the UTF-8 sequence starting at s[i], or 0 when it is ill-formed.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    // Goes through unsigned char because plain char may be signed, and bytes from 0x80 up would
    // then compare as negative.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong two-byte forms.
    std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if (c == 0xE0 && b(i + 1) < 0xA0) return 0;
    // ED A0 80 would encode the surrogate U+D800, so after ED the second byte may not exceed 9F.
    if (c == 0xED && b(i + 1) > 0x9F) return 0;
    if (c == 0xF0 && b(i + 1) < 0x90) return 0;
    if (c == 0xF4 && b(i + 1) > 0x8F) return 0;
    return n;
}
}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Each offending byte becomes one U+FFFD and scanning resumes at the next byte, so valid text
// after a broken sequence survives: E2 82 41 yields two replacements and then "A".
std::string SanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = SequenceLength(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

struct GlyphAtlas::Impl {
    struct Slot {
        float u0, v0, u1, v1;
        int left, top, width, height;  // bitmap placement in pixels, top up from the baseline
        bool placed;
    };
    using Face = Detail::FontFaces::Face;
    Detail::FontFaces fonts;
    // Key: style, pixel size, glyph index.
    std::unordered_map<std::uint64_t, Slot> slots;
    // Shaped runs by style and text: a theme change redraws every label without shaping again.
    struct Shaped {
        unsigned glyph;
        float advance, offsetX, offsetY;  // font units
    };
    // The transparent hash, together with equal_to<>, lets a string_view be looked up without
    // building a std::string.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // With the atlas slots of the last pixel size it was drawn at: most text keeps its size.
    struct Run {
        std::vector<Shaped> glyphs;
        int pixels = 0;
        std::vector<Slot> slots;  // copies: next to each other for the walk over a line
    };
    std::array<std::unordered_map<std::string, Run, Hash, std::equal_to<>>, 4> shaped;  // by style
    int penX = 1, penY = 1, rowHeight = 0;
    bool full = false;
    int currentPixels = 0;
    FontStyle currentStyle{};

    Face* Get(FontStyle style) {
        bool failedNow = false;
        Face* f = fonts.Get(style, failedNow);
        // The measurer has said so already when it could not load the face either.
        if (failedNow && TextMeasurer::Default().HasFont(style))
            Engine::Log::Error("UI text: cannot load font '" + fonts.PathOf(style) + "'; its text is not drawn");
        return f;
    }

    // Returns the cached slot or rasterizes the glyph. Blank glyphs such as spaces, and ones that
    // fail to load or fit, are cached with placed false, so they are tried only once.
    const Slot& Glyph(Face& f, FontStyle style, int pixels, unsigned glyph, std::vector<std::uint8_t>& atlas,
                      bool& dirty) {
        // The fields do not overlap: the glyph index takes the low 32 bits, the pixel size the
        // next 24 and the style the top 8. AppendLine limits the size to 512, well within its
        // field.
        const std::uint64_t key = (std::uint64_t(style) << 56) | (std::uint64_t(pixels) << 32) | glyph;
        if (auto it = slots.find(key); it != slots.end()) return it->second;
        Slot slot{};
        if (currentPixels != pixels || currentStyle != style) {
            FT_Set_Pixel_Sizes(f.ft, 0, static_cast<FT_UInt>(pixels));
            currentPixels = pixels;
            currentStyle = style;
        }
        if (FT_Load_Glyph(f.ft, glyph, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(f.ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = f.ft->glyph->bitmap;
            const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
            if (w > 0 && h > 0 && Reserve(w, h)) {
                // Source rows are pitch bytes apart and may be padded beyond the width; atlas rows
                // are Side bytes apart.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        atlas[std::size_t(penY + y) * Side + std::size_t(penX + x)] = bm.buffer[y * bm.pitch + x];
                slot = {float(penX) / Side, float(penY) / Side, float(penX + w) / Side, float(penY + h) / Side,
                        f.ft->glyph->bitmap_left, f.ft->glyph->bitmap_top, w, h, true};
                // Reserve only finds room, so the pen advances here, after the copy and the
                // coordinates have used it. A glyph 10 wide placed at 1 moves the pen to 12.
                penX += w + 1;
                dirty = true;
            }
        }
        return slots.emplace(key, slot).first->second;
    }

    // The returned reference lasts until the cache of this style is cleared, which another call
    // may do, so it should be used before shaping more text.
    Run& Shape(Face& f, FontStyle style, std::string_view text) {
        auto& runs = shaped[static_cast<std::size_t>(style)];
        if (auto it = runs.find(text); it != runs.end()) return it->second;
        hb_buffer_t* buffer = fonts.Shape(f, text);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        Run run;
        run.glyphs.resize(count);
        // Copied out because the shared buffer is overwritten by the next shaping. After shaping,
        // codepoint holds a glyph index, not a character.
        for (unsigned i = 0; i < count; ++i)
            run.glyphs[i] = {info[i].codepoint, float(pos[i].x_advance), float(pos[i].x_offset), float(pos[i].y_offset)};
        if (runs.size() > 20000) runs.clear();  // bound the cache on endless distinct texts
        return runs.emplace(std::string(text), std::move(run)).first->second;
    }

    // Shelf packing; one pixel of gap keeps neighbours out of bilinear filtering.
    bool Reserve(int w, int h) {
        // A glyph that could not fit even in an empty atlas is refused here, without reporting the
        // atlas as full.
        if (w + 2 > Side || h + 2 > Side) return false;
        if (penX + w + 1 > Side) {
            penX = 1;
            // The new row starts below the tallest glyph of the old one: from 1 with a height of
            // 20 it moves to 22.
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        if (penY + h + 1 > Side) {
            if (!full) Engine::Log::Warning("UI text: the glyph atlas is full; further glyphs are not drawn");
            // Only silences repeated warnings. A later, lower glyph may still fit in the remaining
            // space.
            full = true;
            return false;
        }
        rowHeight = std::max(rowHeight, h);
        return true;
    }
};

GlyphAtlas::GlyphAtlas(std::string fontDirectory)
    : impl_(std::make_unique<Impl>()), pixels_(std::size_t(Side) * Side, 0) {
    impl_->fonts.directory = std::move(fontDirectory);
}

// Defined where Impl is complete, as unique_ptr needs in order to delete it.
GlyphAtlas::~GlyphAtlas() = default;

float GlyphAtlas::Ascender(float fontSize, FontStyle style) {
    Impl::Face* f = impl_->Get(style);
    // Without a face the ascender is estimated, so a size of 20 gives 16 and layout can go on.
    return f ? float(f->ft->ascender) / f->unitsPerEm * fontSize : 0.8f * fontSize;
}

void GlyphAtlas::AppendLine(std::string_view text, float fontSize, FontStyle style, float scale, glm::vec2 origin,
                            Color color, TextureHandle texture, std::vector<QuadPrimitive>& out) {
    if (text.empty()) return;
    Impl::Face* f = impl_->Get(style);
    if (!f) return;
    // The bitmap size is in screen pixels: 14 at scale 1.5 gives 21. The lower limit of 1 also
    // keeps it apart from the 0 that marks a run without slots.
    const int pixels = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 1, 512);
    auto& I = *impl_;
    Impl::Run& run = I.Shape(*f, style, text);
    if (run.pixels != pixels) {
        run.slots.clear();
        // Adds one slot per glyph, placed or not, because the loop below uses the same index for
        // both lists.
        for (const Impl::Shaped& g : run.glyphs) run.slots.push_back(I.Glyph(*f, style, pixels, g.glyph, pixels_, dirty_));
        run.pixels = pixels;
    }
    const float unit = fontSize / f->unitsPerEm;  // font units to panel units
    out.reserve(out.size() + run.glyphs.size());
    // The pen stays unrounded and only each quad's position is snapped, so rounding errors do not
    // build up along the line. With 2048 units per em and size 16, an advance of 1024 moves it by
    // 8, even for glyphs that draw nothing.
    float pen = 0;
    for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
        const Impl::Shaped& g = run.glyphs[i];
        const Impl::Slot& slot = run.slots[i];
        if (slot.placed) {
            // Whole screen pixels keep the glyph's bitmap sharp.
            const float x = std::round((origin.x + pen + g.offsetX * unit) * scale) + float(slot.left);
            const float y = std::round((origin.y - g.offsetY * unit) * scale) - float(slot.top);
            QuadPrimitive q;
            q.rect = Rect{x / scale, y / scale, float(slot.width) / scale, float(slot.height) / scale};
            q.uv = {slot.u0, slot.v0, slot.u1, slot.v1};
            q.color = color;
            q.texture = texture;
            q.coverage = true;
            out.push_back(q);
        }
        pen += g.advance * unit;
    }
}

}  // namespace UI
