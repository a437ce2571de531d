#pragma once
// The four faces the UI measures and draws text with, loaded from one folder on first use:
// FreeType for outlines and metrics, HarfBuzz for shaping (in font units, so one font object
// serves every size). The measurer and the glyph atlas each keep one.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <array>
#include <cstddef>
#include <string>

#include "UI/Text.h"

namespace UI::Detail {

class FontFaces {
public:
    struct Face {
        FT_Face ft = nullptr;
        hb_font_t* hb = nullptr;
        float unitsPerEm = 2048;
        float height = 0;  // line height in font units
        bool tried = false;
    };

    std::string directory;

    FontFaces() = default;
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;
    ~FontFaces() {
        for (auto& f : faces_) {
            if (f.hb) hb_font_destroy(f.hb);
            if (f.ft) FT_Done_Face(f.ft);
        }
        if (buffer_) hb_buffer_destroy(buffer_);
        if (library_) FT_Done_FreeType(library_);
    }

    std::string PathOf(FontStyle style) const {
        static const char* files[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                      "DejaVuSans-BoldOblique.ttf"};
        return directory + "/" + files[static_cast<std::size_t>(style)];
    }

    // The face of a style, or null when its file cannot be loaded. Each style is tried once;
    // `failedNow` is set on the call that tried and failed, for the caller's one line.
    Face* Get(FontStyle style, bool& failedNow) {
        failedNow = false;
        Face& f = faces_[static_cast<std::size_t>(style)];
        if (f.tried) return f.ft ? &f : nullptr;
        f.tried = true;
        if (!library_ && FT_Init_FreeType(&library_) != 0) library_ = nullptr;
        const std::string path = PathOf(style);
        if (!library_ || FT_New_Face(library_, path.c_str(), 0, &f.ft) != 0) {
            f.ft = nullptr;
            failedNow = true;
            return nullptr;
        }
        f.unitsPerEm = f.ft->units_per_EM > 0 ? f.ft->units_per_EM : 2048;
        f.height = f.ft->height;
        hb_face_t* face = hb_ft_face_create_referenced(f.ft);
        f.hb = hb_font_create(face);
        hb_face_destroy(face);
        hb_font_set_scale(f.hb, static_cast<int>(f.unitsPerEm), static_cast<int>(f.unitsPerEm));
        return &f;
    }

    // `text` shaped with the face into the shared buffer, which holds the glyphs until the next call.
    hb_buffer_t* Shape(const Face& f, std::string_view text) {
        if (!buffer_) buffer_ = hb_buffer_create();
        hb_buffer_reset(buffer_);
        hb_buffer_add_utf8(buffer_, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
        hb_buffer_guess_segment_properties(buffer_);
        hb_shape(f.hb, buffer_, nullptr, 0);
        return buffer_;
    }

private:
    FT_Library library_ = nullptr;
    std::array<Face, 4> faces_;
    hb_buffer_t* buffer_ = nullptr;
};

}  // namespace UI::Detail
