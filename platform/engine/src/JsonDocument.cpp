/*
 * Turns JSON text or an nlohmann tree into one flat array of fixed-size nodes, and packs that
 * array into a block that can be read in place. A container is followed directly by its
 * descendants, and a node's span counts itself plus those, so index + span is the next sibling.
 * Key and string offsets are relative to strings_: the storage's text after a simdjson parse, 0
 * for a tree (offsets are then addresses), the block's tail when packed. Node arrays come from a
 * per-thread pool and return to it with the document. A packed block must pass CheckPacked before
 * FromCheckedPacked, and must outlive the document made from it.
 */
#include "Engine/JsonDocument.h"

#include <simdjson.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <nlohmann/json.hpp>

namespace Engine {

// Packed copies nodes with memcpy and FromCheckedPacked reads them in place, so a node can own
// nothing. At 32 bytes each field offset also fits the six bits that kLayout gives it.
static_assert(sizeof(Detail::JsonEntry) == 32 && std::is_trivially_copyable_v<Detail::JsonEntry>,
              "a node is stored as its bytes");

// Fills a document's node array: from simdjson's parse in one recursive pass (simdjson bounds
// the depth), or from an nlohmann tree with an explicit stack (nlohmann does not).
struct JsonDocumentBuilder {
    std::vector<Detail::JsonEntry>& entries;
    // Must already have room for all the keys and strings when Add starts, because Copy does not
    // check. AddTree leaves it null.
    char* text = nullptr;
    std::size_t used = 0;

    // The offset of the copy in `text`.
    std::uint64_t Copy(std::string_view s) {
        const std::uint64_t at = used;
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!s.empty()) std::memcpy(text + used, s.data(), s.size());
        used += s.size();
        return at;
    }

    void Add(simdjson::dom::element e, const std::string_view* key) {
        using simdjson::dom::element_type;
        // An index and not a reference: the recursive calls below grow `entries`, which can move
        // its elements.
        const std::size_t index = entries.size();
        entries.emplace_back();
        // Only object members have a key; the root and array elements pass null and keep the
        // entry's initial key fields.
        if (key) {
            entries[index].keyAt = Copy(*key);
            entries[index].keySize = static_cast<std::uint32_t>(key->size());
        }
        std::uint32_t count = 0;
        switch (e.type()) {
            case element_type::OBJECT:
                entries[index].type = JsonType::Object;
                for (const auto field : simdjson::dom::object(e)) {
                    Add(field.value, &field.key);
                    // Counts direct children only; what they contain is counted in their own nodes
                    // and in `span`.
                    ++count;
                }
                entries[index].size = count;
                break;
            case element_type::ARRAY:
                entries[index].type = JsonType::Array;
                for (const simdjson::dom::element element : simdjson::dom::array(e)) {
                    Add(element, nullptr);
                    ++count;
                }
                entries[index].size = count;
                break;
            case element_type::STRING: {
                const std::string_view s(e);
                entries[index].type = JsonType::String;
                entries[index].textAt = Copy(s);
                entries[index].size = static_cast<std::uint32_t>(s.size());
                break;
            }
            case element_type::INT64: {
                const std::int64_t value = std::int64_t(e);
                // simdjson reports 5 as INT64, while nlohmann's parser makes it unsigned. Storing
                // non-negative values as Unsigned gives a number the same kind whichever parser
                // read the text.
                if (value < 0) {
                    entries[index].type = JsonType::Signed;
                    entries[index].signedValue = value;
                } else {
                    entries[index].type = JsonType::Unsigned;
                    entries[index].unsignedValue = static_cast<std::uint64_t>(value);
                }
                break;
            }
            // Reached for integers above the signed range, such as 9223372036854775808.
            case element_type::UINT64:
                entries[index].type = JsonType::Unsigned;
                entries[index].unsignedValue = std::uint64_t(e);
                break;
            case element_type::DOUBLE:
                entries[index].type = JsonType::Float;
                entries[index].floatValue = double(e);
                break;
            case element_type::BOOL:
                entries[index].type = JsonType::Boolean;
                entries[index].boolean = bool(e);
                break;
            case element_type::NULL_VALUE: break;
        }
        // Known only now that all descendants are in. {"a":[1,2]} makes four nodes: the object
        // (size 1, span 4), the array (size 2, span 3), then 1 and 2 (span 1 each).
        entries[index].span = static_cast<std::uint32_t>(entries.size() - index);
    }

    // Strings and keys stay in the tree: their offsets are their addresses.
    void AddTree(const Json& root) {
        // A container whose children are still being added: `it` is the next child, `index` the
        // container's own node.
        struct Frame {
            Json::const_iterator it, end;
            std::size_t index;
            bool object;
        };
        std::vector<Frame> open;
        auto add = [&](const Json& j, const std::string* key) {
            const std::size_t index = entries.size();
            Detail::JsonEntry& e = entries.emplace_back();
            if (key) {
                // The key's address, read back with strings_ at 0. The tree must therefore stay
                // alive and unchanged as long as the nodes are used.
                e.keyAt = reinterpret_cast<std::uintptr_t>(key->data());
                e.keySize = static_cast<std::uint32_t>(key->size());
            }
            switch (j.type()) {
                case Json::value_t::object:
                case Json::value_t::array:
                    e.type = j.is_object() ? JsonType::Object : JsonType::Array;
                    e.size = static_cast<std::uint32_t>(j.size());
                    // An empty container gets no frame, so like a scalar it keeps the span its
                    // entry was created with.
                    if (!j.empty()) open.push_back({j.cbegin(), j.cend(), index, j.is_object()});
                    break;
                case Json::value_t::string: {
                    const auto& s = j.get_ref<const std::string&>();
                    e.type = JsonType::String;
                    e.textAt = reinterpret_cast<std::uintptr_t>(s.data());
                    e.size = static_cast<std::uint32_t>(s.size());
                    break;
                }
                case Json::value_t::boolean:
                    e.type = JsonType::Boolean;
                    e.boolean = j.get<bool>();
                    break;
                // The tree's own kind is kept: a 5 that code stored as a signed integer stays
                // Signed here, though Add would make it Unsigned.
                case Json::value_t::number_integer:
                    e.type = JsonType::Signed;
                    e.signedValue = j.get<std::int64_t>();
                    break;
                case Json::value_t::number_unsigned:
                    e.type = JsonType::Unsigned;
                    e.unsignedValue = j.get<std::uint64_t>();
                    break;
                case Json::value_t::number_float:
                    e.type = JsonType::Float;
                    e.floatValue = j.get<double>();
                    break;
                default: break;  // null, and what a parse never makes
            }
        };
        add(root, nullptr);
        while (!open.empty()) {
            Frame& f = open.back();
            // All children, and everything below them, have been appended by now, so the distance
            // to the end of `entries` is the span.
            if (f.it == f.end) {
                entries[f.index].span = static_cast<std::uint32_t>(entries.size() - f.index);
                open.pop_back();
                continue;
            }
            const Json& child = *f.it;
            // Points at the key inside the tree's map, so it stays valid after the iterator moves
            // on.
            const std::string* key = f.object ? &f.it.key() : nullptr;
            // Advanced before the add: a push to `open` can move the frames and leave `f`
            // dangling.
            ++f.it;
            add(child, key);  // may grow `open`: f is not used after this
        }
    }
};

namespace Detail {
struct JsonStorage {
    std::vector<JsonEntry> nodes;
    std::string text;  // unescaped strings and keys of a parsed text
};
}  // namespace Detail

namespace {
// The storage of finished documents, for the next parse on this thread: a few, as many as
// documents are open at once while "$ref"s are read. Once the thread's pool is gone (at the
// thread's exit), storage is freed instead.
constexpr std::size_t kKeptStorages = 8;
// A plain bool has no destructor, so it can still be read when a document is destroyed after the
// pool at the thread's exit.
thread_local bool storagePoolGone = false;
struct StoragePool {
    std::vector<std::unique_ptr<Detail::JsonStorage>> kept;
    ~StoragePool() { storagePoolGone = true; }
};
thread_local StoragePool storagePool;

// The pool and the documents use different deleters, so ownership changes hands through release
// and reset.
std::unique_ptr<Detail::JsonStorage, Detail::JsonStorageRecycle> TakeStorage() {
    std::unique_ptr<Detail::JsonStorage, Detail::JsonStorageRecycle> storage;
    if (!storagePoolGone && !storagePool.kept.empty()) {
        storage.reset(storagePool.kept.back().release());
        storagePool.kept.pop_back();
        // Clearing keeps the capacity, which is the gain of reuse. `text` keeps its old bytes,
        // since Parse writes over those it needs.
        storage->nodes.clear();
    } else {
        storage.reset(std::make_unique<Detail::JsonStorage>().release());
    }
    return storage;
}
}  // namespace

void Detail::JsonStorageRecycle::operator()(JsonStorage* storage) const {
    // Owned first, so storage that the pool does not take is freed on return. It goes to the pool
    // of the thread that drops the document, which need not be the one that built it.
    std::unique_ptr<JsonStorage> owned(storage);
    if (!storagePoolGone && storagePool.kept.size() < kKeptStorages) storagePool.kept.push_back(std::move(owned));
}

JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;
// Nodes and text live on the heap behind storage_, so root_ and strings_ stay right after the
// move. The source is left with a null root, as an empty document.
JsonDocument::JsonDocument(JsonDocument&& other) noexcept
    : storage_(std::move(other.storage_)),
      root_(std::exchange(other.root_, nullptr)),
      strings_(std::exchange(other.strings_, 0)),
      tree_(std::move(other.tree_)) {}
JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept {
    // Storage held until now goes back to the pool here, so nodes taken earlier from this document
    // are no longer valid.
    storage_ = std::move(other.storage_);
    root_ = std::exchange(other.root_, nullptr);
    strings_ = std::exchange(other.strings_, 0);
    tree_ = std::move(other.tree_);
    return *this;
}

// Invalidates the nodes of the previous parse. On failure the root stays null and `error` is set;
// on success `error` is not touched.
bool JsonDocument::Parse(std::string_view input, std::string& error) {
    root_ = nullptr;
    strings_ = 0;
    tree_.reset();
    // A document that is parsed into again keeps its own storage and does not go to the pool.
    if (!storage_) storage_ = TakeStorage();
    std::vector<Detail::JsonEntry>& nodes = storage_->nodes;
    nodes.clear();
    // Each parse finishes before the next can start (a "$ref" is read after its document is
    // built), so one parser per thread serves every nesting depth.
    static thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(input.data(), input.size()).get(root) == simdjson::SUCCESS) {
        // Unescaped strings and keys never take more bytes than their source text.
        std::string& text = storage_->text;
        // Grown before the builder takes the pointer, because a later resize could move the bytes.
        // It never shrinks, so reused storage soon stops allocating.
        if (text.size() < input.size()) text.resize(input.size());
        JsonDocumentBuilder builder{nodes, text.data()};
        builder.Add(root, nullptr);
        // Taken after the build, since the array may have moved while it grew.
        root_ = nodes.data();
        strings_ = reinterpret_cast<std::uintptr_t>(text.data());
        return true;
    }
    // What simdjson refuses nlohmann may still read (a byte-order mark, an integer past 64
    // bits); nlohmann's verdict and message stand.
    try {
        // Kept in the document because the nodes hold addresses of its strings.
        tree_ = std::make_unique<Json>(Json::parse(input));
    } catch (const Json::exception& e) {
        error = e.what();
        return false;
    }
    JsonDocumentBuilder{nodes}.AddTree(*tree_);
    root_ = nodes.data();
    return true;  // strings_ 0: the tree's strings are at their addresses
}

// Copies no strings: `tree` must outlive the document and not change meanwhile.
JsonDocument JsonDocument::View(const Json& tree) {
    JsonDocument doc;
    doc.storage_ = TakeStorage();
    JsonDocumentBuilder{doc.storage_->nodes}.AddTree(tree);
    doc.root_ = doc.storage_->nodes.data();
    return doc;
}

namespace {
// A stored document: this header, its nodes, then its strings.
struct PackedHeader {
    char tag[4];
    std::uint32_t layout;  // kLayout of the build that wrote it
    std::uint64_t nodes;
    std::uint64_t strings;
};
constexpr char kPackedTag[4] = {'T', 'J', 'D', '1'};
// The node's size and field offsets: a build whose nodes are laid out otherwise refuses the block.
constexpr std::uint32_t kLayout = sizeof(Detail::JsonEntry) << 24 | offsetof(Detail::JsonEntry, size) << 18 |
                                  offsetof(Detail::JsonEntry, span) << 12 | offsetof(Detail::JsonEntry, keyAt) << 6 |
                                  offsetof(Detail::JsonEntry, textAt);
// Nodes follow the 24 header bytes without padding, so an aligned block also has aligned nodes.
static_assert(sizeof(PackedHeader) % alignof(Detail::JsonEntry) == 0);

// Whether `nodes` form one tree whose every subtree nests in its parent, whose containers hold
// as many children as they say, and whose keys and strings lie in `strings` bytes: what the
// readers' walks (Iterator, Find, At) take for granted.
bool Consistent(const Detail::JsonEntry* nodes, std::uint64_t count, std::uint64_t strings) {
    struct Open {
        // `end` is the index just past the container's subtree; `children` is how many direct
        // children are still to come.
        std::uint64_t end;
        std::uint32_t children;
        bool object;
    };
    static thread_local std::vector<Open> open;  // kept for the next document
    open.clear();
    // Compares by subtraction because at + size could wrap. With 10 string bytes, at 8 and size 3
    // fails, as 3 > 10 - 8.
    auto inStrings = [&](std::uint64_t at, std::uint64_t size) { return at <= strings && size <= strings - at; };
    // The root must span the whole array and have no key.
    if (count == 0 || nodes[0].span != count || nodes[0].keySize != 0) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const Detail::JsonEntry& e = nodes[i];
        // A span of 0 would keep a sibling walk in place, and one past the end would lead it out
        // of the array. The bound also keeps i + span from overflowing below.
        if (e.span == 0 || e.span > count - i) return false;
        if (i > 0) {
            // A later node needs an open container that encloses its whole subtree and still
            // expects a child; a second root fails here.
            if (open.empty() || i + e.span > open.back().end || open.back().children == 0) return false;
            --open.back().children;
            if (open.back().object ? !inStrings(e.keyAt, e.keySize) : e.keySize != 0) return false;
        }
        switch (e.type) {
            case JsonType::Boolean: {
                std::uint8_t byte = 0;  // a bool read from any other byte is undefined
                std::memcpy(&byte, &e.boolean, 1);
                if (e.span != 1 || byte > 1) return false;
                break;
            }
            case JsonType::Null:
            case JsonType::Signed:
            case JsonType::Unsigned:
            case JsonType::Float:
                if (e.span != 1) return false;
                break;
            case JsonType::String:
                if (e.span != 1 || !inStrings(e.textAt, e.size)) return false;
                break;
            case JsonType::Array:
            case JsonType::Object:
                open.push_back({i + e.span, e.size, e.type == JsonType::Object});
                break;
            default: return false;
        }
        // One node can end several containers. In [[1]] the spans are 3, 2 and 1, so at i = 2 both
        // arrays end at 3 and close. An empty container closes in the same step that opened it.
        while (!open.empty() && open.back().end == i + 1) {
            // The container claimed more children than its span holds.
            if (open.back().children != 0) return false;
            open.pop_back();
        }
    }
    return open.empty();
}
}  // namespace

// Gives an empty string for a document without a root. The document itself is not changed, as
// offsets are rewritten in a copy of the nodes.
std::string JsonDocument::Packed() const {
    if (!root_) return {};
    const std::uint64_t count = root_->span;
    std::string strings;
    std::vector<Detail::JsonEntry> nodes(root_, root_ + count);
    for (std::uint64_t i = 0; i < count; ++i) {
        // Reads through the old offsets while `e` receives the new ones, so parsed, tree and
        // packed documents are all handled alike.
        const JsonNode node(root_ + i, strings_);
        Detail::JsonEntry& e = nodes[i];
        if (e.keySize) {
            e.keyAt = strings.size();
            strings.append(node.Key());
        } else {
            // An empty key from a tree still carries an address, which Consistent would refuse as
            // out of range even at size 0.
            e.keyAt = 0;
        }
        if (e.type == JsonType::String) {
            e.textAt = strings.size();
            strings.append(node.String());
        }
    }
    const PackedHeader header{{kPackedTag[0], kPackedTag[1], kPackedTag[2], kPackedTag[3]},
                              kLayout, count, strings.size()};
    // For {"a":1} the block is 24 + 2 * 32 + 1 = 89 bytes.
    std::string block(sizeof header + count * sizeof(Detail::JsonEntry), '\0');
    std::memcpy(block.data(), &header, sizeof header);
    std::memcpy(block.data() + sizeof header, nodes.data(), count * sizeof(Detail::JsonEntry));
    block += strings;
    return block;
}

bool JsonDocument::CheckPacked(std::string_view block) {
    PackedHeader header{};
    // The nodes are read where they lie, so the block must start at a node's alignment.
    if (block.size() < sizeof header || reinterpret_cast<std::uintptr_t>(block.data()) % alignof(Detail::JsonEntry) != 0)
        return false;
    std::memcpy(&header, block.data(), sizeof header);
    // Dividing avoids an overflow in nodes * 32, and once the count is bounded the subtraction
    // cannot wrap. For 89 bytes: 65 / 32 allows 2 nodes, and 65 - 64 leaves exactly 1 string byte.
    // Surplus bytes are refused too.
    if (std::memcmp(header.tag, kPackedTag, sizeof kPackedTag) != 0 || header.layout != kLayout ||
        header.nodes > (block.size() - sizeof header) / sizeof(Detail::JsonEntry) ||
        header.strings != block.size() - sizeof header - header.nodes * sizeof(Detail::JsonEntry))
        return false;
    return Consistent(reinterpret_cast<const Detail::JsonEntry*>(block.data() + sizeof header), header.nodes, header.strings);
}

// Checks nothing and copies nothing: the caller must have had CheckPacked accept these same bytes
// at this address.
JsonDocument JsonDocument::FromCheckedPacked(std::string_view block) {
    PackedHeader header{};
    std::memcpy(&header, block.data(), sizeof header);
    const char* nodes = block.data() + sizeof header;
    JsonDocument doc;
    doc.root_ = reinterpret_cast<const Detail::JsonEntry*>(nodes);
    doc.strings_ = reinterpret_cast<std::uintptr_t>(nodes + header.nodes * sizeof(Detail::JsonEntry));
    return doc;
}

bool JsonDocument::FromPacked(std::string_view block, JsonDocument& out) {
    // On refusal `out` keeps what it held.
    if (!CheckPacked(block)) return false;
    out = FromCheckedPacked(block);
    return true;
}

// Returns views into the document, ordered by key bytes; a null node or one that is not an object
// gives an empty list.
std::vector<JsonNode> JsonNode::SortedMembers() const {
    std::vector<JsonNode> members;
    if (!e_ || !IsObject()) return members;
    members.reserve(Size());
    for (JsonNode m : *this) members.push_back(m);
    std::stable_sort(members.begin(), members.end(), [](JsonNode a, JsonNode b) { return a.Key() < b.Key(); });
    // Of a repeated key the last in the text stays, which the stable sort keeps last.
    std::size_t kept = 0;
    // Moves the last of each run of equal keys forward. Sorted a=1, a=2, b=3 skips the first, puts
    // a=2 in slot 0 and b=3 in slot 1, and `kept` ends at 2.
    for (std::size_t i = 0; i < members.size(); ++i)
        if (i + 1 == members.size() || members[i + 1].Key() != members[i].Key()) members[kept++] = members[i];
    members.resize(kept);
    return members;
}

// Copies everything, so the result does not depend on the document. A null node becomes a JSON
// null, and each number keeps its kind.
Json ToJson(JsonNode node) {
    if (!node) return Json();
    switch (node.Type()) {
        case JsonType::Null: return Json(nullptr);
        case JsonType::Boolean: return Json(node.Boolean());
        case JsonType::Signed: return Json(node.Number<std::int64_t>());
        case JsonType::Unsigned: return Json(node.Number<std::uint64_t>());
        case JsonType::Float: return Json(node.Number<double>());
        case JsonType::String: return Json(std::string(node.String()));
        case JsonType::Array: {
            Json a = Json::array();
            for (JsonNode e : node) a.push_back(ToJson(e));
            return a;
        }
        case JsonType::Object: {
            Json o = Json::object();
            // Assignment lets a later repeated key win, which agrees with SortedMembers.
            for (JsonNode m : node) o[std::string(m.Key())] = ToJson(m);
            return o;
        }
    }
    return Json();
}

}  // namespace Engine
