// Feeds arbitrary bytes to the reader of stored documents, which content packs read in place:
// a block is either refused or walks entirely within itself, never past its end. The seeds
// (corpus/fuzz_packed) are stored content files (JsonDocument::Packed) in the nodes' present
// layout; after a change to the layout they are refused and should be written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Engine/JsonDocument.h"

namespace {
void Walk(Engine::JsonNode node, const char* first, const char* last, int depth) {
    auto inside = [&](std::string_view s) {
        if (!s.empty() && (s.data() < first || s.data() + s.size() > last)) std::abort();
    };
    if (node.IsString()) inside(node.String());
    if (node.IsObject() && depth < 200) {
        for (Engine::JsonNode m : node.SortedMembers()) inside(m.Key());
        (void)node.Find("$type");
    }
    std::size_t count = 0;
    for (Engine::JsonNode child : node) {
        if (node.IsObject()) inside(child.Key());
        if (depth < 200) Walk(child, first, last, depth + 1);
        ++count;
    }
    if ((node.IsArray() || node.IsObject()) && count != node.Size()) std::abort();
    if (node.IsArray() && count > 0 && !node.At(count - 1)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A pack keeps each block at an address aligned for its numbers.
    std::vector<std::uint64_t> words(size / 8 + 1);
    std::memcpy(words.data(), data, size);
    const char* block = reinterpret_cast<const char*>(words.data());
    Engine::JsonDocument doc;
    if (Engine::JsonDocument::FromPacked({block, size}, doc)) Walk(doc.Root(), block, block + size, 0);
    return 0;
}
