#pragma once
// Whole-file reads for content, models, images and environment maps: one open, one size query
// and reads straight into the caller's buffer, without the stream machinery. Whole-file writes
// for what the module and its tools produce (snapshots, content packs).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// False when the file cannot be opened or read, or is not a regular file; `out` then holds
// nothing useful. A file that grows while it is read is read to its end.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out);

// Replaces `path` with `bytes` as a whole: they go to a new file beside it, which is flushed to
// the disk and then renamed over it. A reader sees the old file or the new one, never half of
// one; a write that fails leaves the old file as it was; a symbolic link at `path` is replaced
// rather than followed, and one where the new file is made is never touched. False when it
// fails, with the reason, as the system gives it, in `why`.
bool ReplaceWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& why);

}  // namespace Engine
