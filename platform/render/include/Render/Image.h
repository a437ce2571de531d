#pragma once
// Decoded pixels outside any object: what decoders produce on worker threads
// before a texture is made on the main thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Render {

// RGBA, 8 bits per channel, rows top to bottom, no padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Images larger than this are refused rather than allocated: the bytes come from the network.
inline constexpr int MaxImageSide = 16384;
inline constexpr std::size_t MaxImagePixels = std::size_t{64} << 20;

// Decodes PNG or JPEG (told apart by their signatures). On failure returns nothing
// and, when `error` is given, a short reason.
std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

}  // namespace Render

namespace Render {

// PNG (lossless, with alpha) and JPEG (quality 1-100, alpha dropped). Empty on a bad image.
std::vector<std::uint8_t> EncodePng(const Image& image);
std::vector<std::uint8_t> EncodeJpeg(const Image& image, int quality = 90);
// Writes the encoding the extension names (.png, .jpg, .jpeg), replacing the file as a whole
// (Engine::ReplaceWholeFile: a link at `path` is replaced, not followed; a failed write keeps the
// old file); false and one log line, with the system's reason, on failure.
bool WriteImage(const Image& image, const std::string& path);

}  // namespace Render
