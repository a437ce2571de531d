// Downloaded bytes are decoded as images: anything must decode or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "Render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    Render::DecodeImage(std::span<const std::uint8_t>(data, size), &error);
    return 0;
}
