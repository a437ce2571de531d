// The container checks of environment maps, made with the reader's own arithmetic: each field is
// checked the way image::KtxBundle then uses it, and each level against what the upload reads.
#include "EnvironmentMap.h"

#include <cstdio>
#include <cstring>

#include <backend/DriverEnums.h>
#include <backend/PixelBufferDescriptor.h>
#include <image/KtxBundle.h>
#include <image/KtxUtility.h>

namespace Render::Detail {

namespace {

namespace ktx = image::ktx;
using PixelFormat = filament::backend::PixelDataFormat;
using PixelType = filament::backend::PixelDataType;

constexpr std::size_t HeaderSize = 64;
constexpr std::uint8_t Identifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
// Byte offsets of the header's fields after the identifier that are not part of image::KtxInfo.
constexpr std::size_t InfoAt = 12, ArrayElementsAt = 48, FacesAt = 52, LevelsAt = 56, KeyValueBytesAt = 60;

std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

std::string Hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(v));
    return text;
}

bool Uploadable(const image::KtxInfo& info) {
    const PixelFormat format = ktx::toPixelDataFormat(info);
    const PixelType type = ktx::toPixelDataType(info);
    const bool knownFormat = format == PixelFormat::R || format == PixelFormat::RG || format == PixelFormat::RGB ||
                             format == PixelFormat::RGBA;
    const bool knownType = type == PixelType::UBYTE || type == PixelType::USHORT || type == PixelType::HALF ||
                           type == PixelType::FLOAT || (type == PixelType::UINT_10F_11F_11F_REV && format == PixelFormat::RGB);
    const auto internal = ktx::toTextureFormat(info);
    return knownFormat && knownType && internal != static_cast<decltype(internal)>(0xffff) &&
           !filament::backend::isCompressedFormat(internal);
}

// Levels a cubemap of faces `side` pixels wide has at most: down to 1 x 1.
std::uint32_t MostLevels(std::uint32_t side) {
    std::uint32_t levels = 1;
    while (side >>= 1) ++levels;
    return levels;
}

}  // namespace

std::string CheckEnvironmentMap(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < HeaderSize) return "shorter than a KTX header";
    if (bytes.size() > UINT32_MAX) return "larger than 4 GB";
    if (std::memcmp(bytes.data(), Identifier, sizeof Identifier) != 0) return "no KTX 1 identifier";
    image::KtxInfo info;
    static_assert(sizeof info == 9 * 4);
    std::memcpy(&info, bytes.data() + InfoAt, sizeof info);
    if (info.endianness != image::KtxBundle::ENDIAN_DEFAULT) return "written in the other byte order";
    if (ktx::isCompressed(info)) return "compressed pixels, which are not read";
    if (!Uploadable(info))
        return "pixel format " + Hex(info.glFormat) + ", type " + Hex(info.glType) + " and internal format " +
               Hex(info.glInternalFormat) + " are not one the renderer uploads";
    const std::uint32_t side = info.pixelWidth;
    if (side == 0 || side > MaxEnvironmentSide || info.pixelHeight != side || info.pixelDepth != 0)
        return "faces of " + std::to_string(info.pixelWidth) + " x " + std::to_string(info.pixelHeight) + " x " +
               std::to_string(info.pixelDepth) + "; a cubemap's are square, 1 to " +
               std::to_string(MaxEnvironmentSide) + " pixels";
    // The reader takes 0 for 1 in these counts.
    if (const std::uint32_t arrays = Read32(bytes, ArrayElementsAt); arrays > 1)
        return "an array of " + std::to_string(arrays) + " textures, not one cubemap";
    if (const std::uint32_t faces = Read32(bytes, FacesAt); faces != 6)
        return std::to_string(faces) + " faces, not a cubemap's 6";
    const std::uint32_t levels = std::max<std::uint32_t>(Read32(bytes, LevelsAt), 1);
    if (levels > MostLevels(side))
        return std::to_string(levels) + " levels; a cubemap of " + std::to_string(side) + " pixels has 1 to " +
               std::to_string(MostLevels(side));

    // Metadata: entries of a 32-bit size, a key ending in NUL and a value, each padded to 4 bytes.
    // The reader walks them to the block's end and reads the key as a C string.
    const std::size_t end = bytes.size();
    const std::uint64_t metadataBytes = Read32(bytes, KeyValueBytesAt);
    if (HeaderSize + metadataBytes > end)
        return "a metadata block of " + std::to_string(metadataBytes) + " bytes, past the end of the file";
    const std::size_t metadataEnd = HeaderSize + static_cast<std::size_t>(metadataBytes);
    std::size_t at = HeaderSize;
    while (at < metadataEnd) {
        const std::size_t entry = at;
        if (metadataEnd - at < 4) return "a metadata entry at byte " + std::to_string(entry) + " past its block";
        const std::uint64_t size = Read32(bytes, at);
        at += 4;
        if (size > metadataEnd - at) return "a metadata entry at byte " + std::to_string(entry) + " past its block";
        if (!std::memchr(bytes.data() + at, 0, static_cast<std::size_t>(size)))
            return "a metadata entry at byte " + std::to_string(entry) + " with no key ending inside it";
        at += static_cast<std::size_t>(size) + (3 - (size + 3) % 4);
        if (at > metadataEnd) return "a metadata entry at byte " + std::to_string(entry) + " past its block";
    }

    // Levels: the size of one face (a cubemap that is no array stores it so), then the six faces.
    // The upload reads each face at that stride, as many bytes as its pixels take.
    const PixelFormat format = ktx::toPixelDataFormat(info);
    const PixelType type = ktx::toPixelDataType(info);
    for (std::uint32_t level = 0; level < levels; ++level) {
        if (end - at < 4) return "level " + std::to_string(level) + " is cut off at the end of the file";
        const std::uint64_t faceBytes = Read32(bytes, at);
        at += 4;
        if (faceBytes * 6 > end - at) return "level " + std::to_string(level) + " is cut off at the end of the file";
        const std::uint32_t levelSide = std::max<std::uint32_t>(side >> level, 1);
        const std::size_t pixelBytes =
            filament::backend::PixelBufferDescriptor::computeDataSize(format, type, levelSide, levelSide, 1);
        if (faceBytes < pixelBytes)
            return "level " + std::to_string(level) + "'s faces hold " + std::to_string(faceBytes) + " bytes, fewer than the " +
                   std::to_string(pixelBytes) + " their " + std::to_string(levelSide) + " x " +
                   std::to_string(levelSide) + " pixels take";
        at += static_cast<std::size_t>(faceBytes) * 6;
    }
    return {};
}

}  // namespace Render::Detail
