#pragma once
// A content pack (Engine/ContentPack.h) opened for a runtime: mapped once and checked against its
// folder once, then asked for texts and folder listings instead of the file system.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class JsonDocument;

class PackedContent {
public:
    // The pack at `packFile` for `contentRoot`; null, with one log line, when it cannot be read,
    // is not a pack, or the folder has changed since it was written.
    static std::unique_ptr<PackedContent> Open(const std::filesystem::path& packFile,
                                               const std::filesystem::path& contentRoot);
    PackedContent() = default;
    ~PackedContent();
    PackedContent(const PackedContent&) = delete;
    PackedContent& operator=(const PackedContent&) = delete;

    // The number of the asset at `path` (a content path, without ".json") among the pack's assets
    // (numbered in path order); nothing when not packed.
    std::optional<std::size_t> Find(std::string_view path) const;
    // The assets under `folder`, subfolders included: numbers [first, last).
    std::pair<std::size_t, std::size_t> Range(std::string_view folder) const;
    // The path of an asset by number, and the text of one that did not parse (see DocumentAt);
    // the views last as long as the pack.
    std::string_view PathAt(std::size_t index) const { return entries_[index].path; }
    std::string_view TextAt(std::size_t index) const { return entries_[index].text; }
    // The asset as parsed when the pack was written, read in place; false when its text did not
    // parse: TextAt then holds the text, to be parsed (and its error reported) as from the folder.
    bool DocumentAt(std::size_t index, JsonDocument& out) const;
    std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::string_view path;
        std::string_view text;      // only of a file that did not parse
        std::string_view document;  // JsonDocument::Packed, checked when opened
        std::size_t hash = 0;  // of the path
    };
    static std::size_t HashOf(std::string_view path);
    void Index();
    std::vector<Entry> entries_;  // by path
    // Open addressing over the entries by path hash: every load asks for its path's number.
    // Each slot holds an entry's number + 1, 0 when empty; the size is a power of two.
    std::vector<std::uint32_t> slots_;
    void* map_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace Engine
