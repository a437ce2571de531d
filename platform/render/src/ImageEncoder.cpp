/*
 * Turns an RGBA image in memory into PNG or JPEG bytes and puts them on disk. WriteImage picks the
 * encoder from the path's extension; both encoders check the image first and answer a bad one with
 * an empty vector, which WriteImage logs and turns into false. The target file is touched only
 * once encoding has given bytes.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <jpeglib.h>
#include <png.h>

#include "Engine/Files.h"
#include "Engine/Log.h"
#include "Render/Image.h"

namespace Render {

namespace {
// The encoders read pixels by width and height alone, so the exact size match keeps them inside
// the vector: 2 x 3 needs 24 bytes, with no row padding.
bool Valid(const Image& image) {
    return image.width > 0 && image.height > 0 && image.width <= MaxImageSide && image.height <= MaxImageSide &&
           image.pixels.size() == std::size_t(image.width) * image.height * 4;
}
}  // namespace

std::vector<std::uint8_t> EncodePng(const Image& image) {
    if (!Valid(image)) return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes. Row stride 0
    // means tightly packed rows.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

std::vector<std::uint8_t> EncodeJpeg(const Image& image, int quality) {
    if (!Valid(image)) return {};
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    // The defaults are derived from in_color_space, so it has to be set before this call.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes non-const rows but only reads them. Each write advances next_scanline,
        // which ends the loop.
        auto* row = const_cast<JSAMPLE*>(image.pixels.data() + std::size_t(cinfo.next_scanline) * image.width * 4);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // buffer and size are final only after jpeg_finish_compress, and destroying cinfo does not
    // free the buffer.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);  // libjpeg allocated it with malloc
    return out;
}

bool WriteImage(const Image& image, const std::string& path) {
    // "a/b.PNG" gives "png"; "out.d/pic" gives "d/pic" and is refused, as is a path without a dot.
    const auto dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<std::uint8_t> bytes;
    if (ext == "png") bytes = EncodePng(image);
    else if (ext == "jpg" || ext == "jpeg") bytes = EncodeJpeg(image);
    else {
        Engine::Log::Error("Image '" + path + "' not written: the name ends in neither .png nor .jpg");
        return false;
    }
    if (bytes.empty()) {
        Engine::Log::Error("Image '" + path + "' not written: the image is empty or its pixels do not match its size");
        return false;
    }
    // Replaced as a whole: a snapshot that fails half-way keeps the picture that was there.
    std::string why;
    if (!Engine::ReplaceWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why)) {
        Engine::Log::Error("Image '" + path + "' not written: " + why);
        return false;
    }
    return true;
}

}  // namespace Render
