/*
 * Measures text and breaks it into lines, using shaped glyph advances or fixed estimates when no
 * font loads. Widths are cached per style in em units, so one entry serves all font sizes, and the
 * public methods multiply by the size. Measure and BreakLines both take their widths from
 * Impl::Advance and follow the same wrapping steps; a change to one has to be made in the other. A
 * font directory set for the shared instance must be in place before Default is first called.
 */
#include "UI/Text.h"

#include "FontFaces.h"

#include <array>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "Engine/Log.h"

namespace UI {
namespace {
std::string& FontDirectoryStore() {
    static std::string dir = "/usr/share/fonts/truetype/dejavu";
    return dir;
}
}  // namespace

// Holds the fonts and the cached measurements of one TextMeasurer. The numeric value of a
// FontStyle indexes `measured`, so it must stay below 4.
struct TextMeasurer::Impl {
    using Face = Detail::FontFaces::Face;
    struct Measured {
        // Together with equal_to<> this allows lookups by string_view, so a cache hit builds no
        // std::string.
        struct Hash {
            using is_transparent = void;
            std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
        };
        std::unordered_map<std::string, float, Hash, std::equal_to<>> widths;  // advance in em, per shaped run
        // Negative means not measured yet. Kept outside `widths`, it survives when that map is
        // cleared.
        float spaceEm = -1.0f;  // the space's advance, asked for by every measurement
    };
    Detail::FontFaces fonts;
    std::array<Measured, 4> measured;
    bool warned = false;

    // Returns null when the font is unavailable, and callers then fall back to estimates. The
    // error is logged once per measurer, whichever style failed first.
    Face* Get(FontStyle style) {
        bool failedNow = false;
        Face* f = fonts.Get(style, failedNow);
        if (failedNow && !warned) {
            warned = true;
            Engine::Log::Error("UI text: cannot load font '" + fonts.PathOf(style) + "'; using estimated metrics");
        }
        return f;
    }

    // Advance of a run in em units (multiply by the font size for pixels).
    float Advance(std::string_view text, FontStyle style) {
        if (text.empty()) return 0.0f;
        Face* f = Get(style);
        // The estimate is 0.6 em per byte: four ASCII letters at size 10 come to 24 pixels. It is
        // not cached.
        if (!f) return 0.6f * static_cast<float>(text.size());
        Measured& m = measured[static_cast<std::size_t>(style)];
        if (auto it = m.widths.find(text); it != m.widths.end()) return it->second;
        hb_buffer_t* buffer = fonts.Shape(*f, text);
        unsigned int count = 0;
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        double units = 0;
        for (unsigned int i = 0; i < count; ++i) units += pos[i].x_advance;
        // Font units become em here: advances adding up to 1024 in a font with 2048 units per em
        // give 0.5, or 8 pixels at size 16.
        float em = static_cast<float>(units / f->unitsPerEm);
        if (m.widths.size() > 20000) m.widths.clear();  // bound the cache on endless distinct texts
        m.widths.emplace(std::string(text), em);
        return em;
    }

    float SpaceEm(FontStyle style) {
        // Without a font the estimate is returned but not stored in spaceEm.
        if (!Get(style)) return Advance(" ", style);
        Measured& m = measured[static_cast<std::size_t>(style)];
        if (m.spaceEm < 0) m.spaceEm = Advance(" ", style);
        return m.spaceEm;
    }

    float LineHeightEm(FontStyle style) {
        Face* f = Get(style);
        return f ? f->height / f->unitsPerEm : 1.2f;
    }
};

TextMeasurer& TextMeasurer::Default() {
    // Copies the directory at the first call, so a later SetFontDirectory does not affect this
    // instance.
    static TextMeasurer m(FontDirectoryStore());
    return m;
}

void TextMeasurer::SetFontDirectory(std::string directory) { FontDirectoryStore() = std::move(directory); }
std::string TextMeasurer::FontDirectory() { return FontDirectoryStore(); }

TextMeasurer::TextMeasurer(std::string fontDirectory) : impl_(std::make_unique<Impl>()) {
    impl_->fonts.directory = std::move(fontDirectory);
}

TextMeasurer::~TextMeasurer() = default;

// May load the font, and log the error, as a side effect of asking.
bool TextMeasurer::HasFont(FontStyle style) { return impl_->Get(style) != nullptr; }

// Treats the text as a single run; splitting at newlines is left to Measure and BreakLines.
float TextMeasurer::LineWidth(std::string_view text, float fontSize, FontStyle style) {
    return impl_->Advance(text, style) * fontSize;
}

float TextMeasurer::LineHeight(float fontSize, FontStyle style) { return impl_->LineHeightEm(style) * fontSize; }

// Returns the widest line and the line count times the line height. Without `wrap` or with an
// undefined maxWidth, only newlines break lines.
glm::vec2 TextMeasurer::Measure(std::string_view text, float fontSize, FontStyle style, float maxWidth, bool wrap) {
    const float lineHeight = LineHeight(fontSize, style);
    float widest = 0;
    int lines = 0;
    const bool canWrap = wrap && IsDefined(maxWidth);
    const float space = impl_->SpaceEm(style) * fontSize;
    std::size_t start = 0;
    // `<=` lets the empty paragraph after a final newline count: "a\n" has two lines, and empty
    // text has one.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        float whole = impl_->Advance(para, style) * fontSize;
        if (!canWrap || whole <= maxWidth) {
            widest = std::max(widest, whole);
            ++lines;
        } else {
            // Greedy wrapping at spaces; a word longer than the line stands alone.
            float line = 0;
            bool empty = true;
            std::size_t i = 0;
            // With maxWidth 100, a space of 5 and words of 40, 50 and 30, the first line reaches
            // 40 + 5 + 50 = 95. Adding 30 would make 130, so the third word opens a second line
            // and the width is 95.
            while (i <= para.size()) {
                std::size_t sp = para.find(' ', i);
                std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
                float ww = impl_->Advance(word, style) * fontSize;
                // Consecutive spaces give empty words, which are skipped, so in a wrapped
                // paragraph they count as one space.
                if (!word.empty()) {
                    // The `!empty` test stops a break before the first word; an overlong one would
                    // otherwise leave an empty line above it.
                    if (!empty && line + space + ww > maxWidth) {
                        widest = std::max(widest, line);
                        ++lines;
                        line = ww;
                    } else {
                        line += (empty ? 0 : space) + ww;
                    }
                    empty = false;
                }
                if (sp == std::string_view::npos) break;
                i = sp + 1;
            }
            // The last line is still open when the words run out, so it is counted here.
            widest = std::max(widest, line);
            ++lines;
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return {widest, static_cast<float>(lines) * lineHeight};
}

// The returned views point into `text`, which must outlive them.
std::vector<std::string_view> TextMeasurer::BreakLines(std::string_view text, float fontSize, FontStyle style,
                                                     float maxWidth, bool wrap) {
    // The same greedy wrapping as Measure, so drawn lines match the measured block.
    std::vector<std::string_view> out;
    const bool canWrap = wrap && IsDefined(maxWidth);
    // With no way to break, the text is one line and nothing needs measuring.
    if (!canWrap && text.find('\n') == std::string_view::npos) {
        out.push_back(text);
        return out;
    }
    const float space = impl_->SpaceEm(style) * fontSize;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!canWrap || impl_->Advance(para, style) * fontSize <= maxWidth) {
            out.push_back(para);
        } else {
            float line = 0;
            bool empty = true;
            // These are offsets in `para`: the first character of the current line and the end of
            // its last word. In "aa bb cc" with a break before "cc", the first line is 0 to 5 and
            // the next starts at 6, so the space at the break belongs to neither.
            std::size_t lineStart = 0, lineEnd = 0, i = 0;
            while (i <= para.size()) {
                std::size_t sp = para.find(' ', i);
                std::size_t end = sp == std::string_view::npos ? para.size() : sp;
                std::string_view word = para.substr(i, end - i);
                float ww = impl_->Advance(word, style) * fontSize;
                if (!word.empty()) {
                    if (!empty && line + space + ww > maxWidth) {
                        out.push_back(para.substr(lineStart, lineEnd - lineStart));
                        line = ww;
                        lineStart = i;
                    } else {
                        if (empty) lineStart = i;
                        line += (empty ? 0 : space) + ww;
                    }
                    lineEnd = end;
                    empty = false;
                }
                if (sp == std::string_view::npos) break;
                i = sp + 1;
            }
            // A paragraph of nothing but spaces still yields one empty line, as Measure counts one
            // for it.
            out.push_back(empty ? std::string_view{} : para.substr(lineStart, lineEnd - lineStart));
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace UI
