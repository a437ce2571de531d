#pragma once
// A content folder's JSON files packed into one file, read by the runtime with one map instead
// of an open, a read and a parse per asset: each file is kept as parsed when it was packed, and
// read in place (one that does not parse is kept as its text). The folder stays the source of truth: the pack records the
// size, modification time and inode of every file and the modification time of every folder,
// and a runtime uses it only while all of them still match (one log line when not).
// The pack lives outside the folder it packs: writing it inside would change the folder.
#include <filesystem>

namespace Engine::ContentPack {

// Writes the pack of every ".json" file under `contentRoot` to `packFile` (replaced as a whole,
// Engine::ReplaceWholeFile); false, with one log line, when the folder cannot be read, the pack
// would be inside it, or the pack cannot be written.
bool Write(const std::filesystem::path& contentRoot, const std::filesystem::path& packFile);

}  // namespace Engine::ContentPack
