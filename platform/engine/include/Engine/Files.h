#pragma once
// Whole-file reads for content, models, images and environment maps: one open, one size query
// and reads straight into the caller's buffer, without the stream machinery.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

// False when the file cannot be opened or read, or is not a regular file; `out` then holds
// nothing useful. A file that grows while it is read is read to its end.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out);

}  // namespace Engine
