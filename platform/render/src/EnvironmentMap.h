#pragma once
// What an environment map's bytes must be before Filament's KTX reader sees them. The reader
// trusts every field of the file (counts, sizes, offsets, the metadata's lengths) and the upload
// trusts the faces to hold their pixels, so a damaged or hostile file would read past its end or
// ask for gigabytes. Kept free of Filament's headers for the fuzz target.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Render::Detail {

// Faces larger than this are refused: no environment needs them, and the upload would be huge.
inline constexpr std::uint32_t MaxEnvironmentSide = 8192;

// Empty when `bytes` are a KTX 1 cubemap that the reader and the upload take whole: uncompressed
// pixels of a known format, square faces, six of them, as many levels as the size allows at most,
// the metadata's entries inside their block, and every level's faces complete. Otherwise why not.
std::string CheckEnvironmentMap(std::span<const std::uint8_t> bytes);

}  // namespace Render::Detail
