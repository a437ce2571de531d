#pragma once
// Text measurement with FreeType (font metrics) and HarfBuzz (shaping), on the
// DejaVu Sans family. Sizes are in panel pixels; lines wrap at spaces.
#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UI/Style.h"

namespace UI {

class TextMeasurer {
public:
    // The shared measurer on the fonts of SetFontDirectory (default: the Debian DejaVu folder).
    static TextMeasurer& Default();
    static void SetFontDirectory(std::string directory);
    static std::string FontDirectory();

    explicit TextMeasurer(std::string fontDirectory);
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    // Width of one shaped line, no wrapping.
    float LineWidth(std::string_view text, float fontSize, FontStyle style);
    // Distance between baselines.
    float LineHeight(float fontSize, FontStyle style);
    // Size of a text block; wraps at spaces when maxWidth is defined and `wrap` is set.
    glm::vec2 Measure(std::string_view text, float fontSize, FontStyle style, float maxWidth, bool wrap = true);
    bool HasFont(FontStyle style);
    // The lines Measure counts, as pieces of `text` (spaces at a wrap left out).
    std::vector<std::string_view> BreakLines(std::string_view text, float fontSize, FontStyle style, float maxWidth,
                                             bool wrap = true);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// True when `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
// `text` with every ill-formed sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text);

}  // namespace UI
