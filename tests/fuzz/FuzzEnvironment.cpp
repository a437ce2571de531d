// Feeds arbitrary bytes to the environment map check and what it lets through to Filament's KTX
// reader and to the reads its upload makes: every input is refused, or read within its bytes with
// faces that hold their pixels. Seeds: the cmgen maps under content/ and the damaged ones in
// corpus/fuzz_environment.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include <backend/PixelBufferDescriptor.h>
#include <image/KtxBundle.h>
#include <image/KtxUtility.h>

#include "EnvironmentMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!Render::Detail::CheckEnvironmentMap({data, size}).empty()) return 0;
    image::KtxBundle ktx(data, static_cast<std::uint32_t>(size));
    filament::math::float3 sh[9];
    ktx.getSphericalHarmonics(sh);
    // image::ktx::createTexture hands the upload each level's first face with six faces behind it.
    const image::KtxInfo& info = ktx.getInfo();
    if (!ktx.isCubemap()) __builtin_trap();
    volatile std::uint8_t sum = 0;
    for (std::uint32_t level = 0; level < ktx.getNumMipLevels(); ++level) {
        std::uint8_t* face = nullptr;
        std::uint32_t faceBytes = 0;
        if (!ktx.getBlob({level, 0, 0}, &face, &faceBytes)) __builtin_trap();
        const std::uint32_t side = std::max<std::uint32_t>(info.pixelWidth >> level, 1);
        const std::size_t pixels = filament::backend::PixelBufferDescriptor::computeDataSize(
            image::ktx::toPixelDataFormat(info), image::ktx::toPixelDataType(info), side, side, 1);
        if (faceBytes < pixels) __builtin_trap();
        for (int f = 0; f < 6; ++f)
            for (std::size_t i = 0; i < pixels; ++i) sum = sum + face[std::size_t(f) * faceBytes + i];
    }
    return 0;
}
