/*
 * Turns PNG or JPEG bytes into tightly packed RGBA8 images. DecodeImage picks the decoder from the
 * leading bytes; each decoder reads the header, has SizeAllowed judge the dimensions, and only
 * then allocates the pixels. The two libraries report errors differently: libpng's simplified API
 * returns a status, while libjpeg calls a handler that must not return, so the JPEG path jumps
 * back with longjmp.
 */
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "Render/Image.h"

namespace Render {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The sides are tested first, which keeps the product within 2^28. 8192 x 8192 is exactly the
// pixel limit and passes; 16384 x 16384 has allowed sides but too many pixels.
bool SizeAllowed(std::size_t width, std::size_t height) {
    return width > 0 && height > 0 && width <= MaxImageSide && height <= MaxImageSide &&
           width * height <= MaxImagePixels;
}

std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes, std::string* error) {
    // The simplified API converts every PNG colour type and bit depth to RGBA8
    // and reports errors without longjmp reaching our frames.
    png_image png;
    // libpng requires a zeroed structure with the version set before reading begins.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        SetError(error, std::string("PNG: ") + png.message);
        return std::nullopt;
    }
    if (!SizeAllowed(png.width, png.height)) {
        // A successful begin leaves read state allocated, which has to be freed when the read is
        // not finished.
        png_image_free(&png);
        SetError(error, "PNG: image too large (" + std::to_string(png.width) + "x" + std::to_string(png.height) + ")");
        return std::nullopt;
    }
    // Must precede the resize, because PNG_IMAGE_SIZE is computed from the format as well as the
    // dimensions.
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means rows without padding, matching Image.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        SetError(error, std::string("PNG: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

// `manager` has to stay the first member: libjpeg hands back a pointer to it, which JpegErrorExit
// casts to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    e->manager.format_message(info, e->message);
    std::longjmp(e->jump, 1);
}

// Replaces libjpeg's printing of warnings and traces. Input that raises only warnings still counts
// as decoded.
void JpegSilence(j_common_ptr, int) {}

// Everything the decoder touches after setjmp lives before it in this frame,
// so a jump back from libjpeg skips no destructor.
bool DecodeJpegInto(std::span<const std::uint8_t> bytes, Image& image, std::string& message) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = JpegErrorExit;
    err.manager.emit_message = JpegSilence;
    err.message[0] = '\0';
    // Set before the first libjpeg call that can fail. A later error lands here with a nonzero
    // value and its text in err.message.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        message = err.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!SizeAllowed(info.image_width, info.image_height)) {
        message = "image too large (" + std::to_string(info.image_width) + "x" + std::to_string(info.image_height) + ")";
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Has to come after jpeg_read_header, which sets the default output format, and before
    // jpeg_start_decompress, which fixes it.
    info.out_color_space = JCS_EXT_RGBA;  // libjpeg-turbo expands grey and YCbCr to RGBA
    jpeg_start_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    image.pixels.resize(stride * static_cast<std::size_t>(image.height));
    // jpeg_read_scanlines advances output_scanline itself, so the target row is worked out afresh
    // on each pass.
    while (info.output_scanline < info.output_height) {
        JSAMPROW target = image.pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &target, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Owns the image and message outside the frame that calls setjmp; a partly filled image is dropped
// here on failure.
std::optional<Image> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* error) {
    Image image;
    std::string message;
    if (!DecodeJpegInto(bytes, image, message)) {
        SetError(error, "JPEG: " + message);
        return std::nullopt;
    }
    return image;
}

}  // namespace

std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
    static constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested before the bytes are read, so empty or very short input falls through
    // to the error below.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), PngSignature, 8) == 0) return DecodePng(bytes, error);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return DecodeJpeg(bytes, error);
    SetError(error, "not a PNG or JPEG image");
    return std::nullopt;
}

}  // namespace Render
