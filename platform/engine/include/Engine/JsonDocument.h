#pragma once
// Content JSON as the reader sees it: one document per file, its nodes in one flat array in
// document order, each container followed by its children, and its strings in one block that the
// nodes point into by offset. A node is a small view into both; it lives as long as its document.
// Having no pointers, the two can be stored as they are (Packed) and read in place (FromPacked),
// as a content pack keeps its files.
//
// Objects behave as nlohmann's do, which content relies on: a repeated key reads as its last
// value, lookup is exact, and SortedMembers() gives each key once in key order.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

using Json = nlohmann::json;

// Non-negative integers are Unsigned, negative ones Signed, as nlohmann keeps them.
enum class JsonType : std::uint8_t { Null, Boolean, Signed, Unsigned, Float, String, Array, Object };

namespace Detail {
struct JsonEntry {
    JsonType type = JsonType::Null;
    std::uint8_t unused[3] = {};  // no padding: a stored node is the same bytes every time
    std::uint32_t size = 0;     // elements or members; a string's length
    std::uint32_t span = 1;     // entries of this subtree, this one included
    std::uint32_t keySize = 0;  // as a member of an object
    std::uint64_t keyAt = 0;    // offsets into the document's strings
    union {
        bool boolean;
        std::int64_t signedValue;
        std::uint64_t unsignedValue;
        double floatValue;
        std::uint64_t textAt;
    };
    JsonEntry() : signedValue(0) {}
};
// A document's nodes and the strings they point into. Documents live for the read of one file,
// nested as "$ref"s are read: each thread keeps the storage of finished ones for the next parse.
struct JsonStorage;
struct JsonStorageRecycle {
    void operator()(JsonStorage* storage) const;
};
}  // namespace Detail

class JsonNode {
public:
    JsonNode() = default;  // no node: what Find returns for a missing key
    // `strings` is the address the entries' offsets count from (0 when they are addresses).
    JsonNode(const Detail::JsonEntry* entry, std::uintptr_t strings) : e_(entry), strings_(strings) {}

    explicit operator bool() const { return e_ != nullptr; }
    JsonType Type() const { return e_->type; }
    bool IsNull() const { return e_->type == JsonType::Null; }
    bool IsBoolean() const { return e_->type == JsonType::Boolean; }
    bool IsString() const { return e_->type == JsonType::String; }
    bool IsArray() const { return e_->type == JsonType::Array; }
    bool IsObject() const { return e_->type == JsonType::Object; }
    bool IsInteger() const { return e_->type == JsonType::Signed || e_->type == JsonType::Unsigned; }
    bool IsNumber() const { return IsInteger() || e_->type == JsonType::Float; }

    bool Boolean() const { return e_->boolean; }
    std::string_view String() const { return {StringAt(e_->textAt), e_->size}; }
    // Any number converted as a static_cast would (an unsigned past the signed range wraps).
    template <class T>
    T Number() const {
        switch (e_->type) {
            case JsonType::Signed: return static_cast<T>(e_->signedValue);
            case JsonType::Unsigned: return static_cast<T>(e_->unsignedValue);
            case JsonType::Float: return static_cast<T>(e_->floatValue);
            default: return T{};
        }
    }
    // Elements of an array or members of an object.
    std::size_t Size() const { return e_->size; }
    // The key of a node that is an object's member.
    std::string_view Key() const { return {StringAt(e_->keyAt), e_->keySize}; }

    // Children in document order (an object's repeated keys included).
    class Iterator {
    public:
        Iterator(const Detail::JsonEntry* e, std::uintptr_t strings) : e_(e), strings_(strings) {}
        JsonNode operator*() const { return JsonNode(e_, strings_); }
        Iterator& operator++() {
            e_ += e_->span;
            return *this;
        }
        bool operator==(const Iterator& other) const { return e_ == other.e_; }

    private:
        const Detail::JsonEntry* e_;
        std::uintptr_t strings_;
    };
    Iterator begin() const { return Iterator(IsContainer() ? e_ + 1 : e_, strings_); }
    Iterator end() const { return Iterator(IsContainer() ? e_ + e_->span : e_, strings_); }

    // The member named `key` (its last value when repeated); no node when absent or not an object.
    JsonNode Find(std::string_view key) const {
        if (!e_ || e_->type != JsonType::Object) return {};
        const Detail::JsonEntry* found = nullptr;
        for (const Detail::JsonEntry *c = e_ + 1, *last = e_ + e_->span; c != last; c += c->span)
            if (c->keySize == key.size() && std::memcmp(StringAt(c->keyAt), key.data(), key.size()) == 0) found = c;
        return found ? JsonNode(found, strings_) : JsonNode();
    }
    // The same, with the member's position among the object's members in `index`.
    JsonNode Find(std::string_view key, std::size_t& index) const {
        if (!e_ || e_->type != JsonType::Object) return {};
        const Detail::JsonEntry* found = nullptr;
        std::size_t at = 0;
        for (const Detail::JsonEntry *c = e_ + 1, *last = e_ + e_->span; c != last; c += c->span, ++at)
            if (c->keySize == key.size() && std::memcmp(StringAt(c->keyAt), key.data(), key.size()) == 0) {
                found = c;
                index = at;
            }
        return found ? JsonNode(found, strings_) : JsonNode();
    }
    bool Contains(std::string_view key) const { return static_cast<bool>(Find(key)); }
    // Element i of an array, walking its siblings; none past the end.
    JsonNode At(std::size_t i) const {
        if (!e_ || e_->type != JsonType::Array || i >= e_->size) return {};
        const Detail::JsonEntry* c = e_ + 1;
        while (i--) c += c->span;
        return JsonNode(c, strings_);
    }
    // An object's members, each key once (its last value), in key order.
    std::vector<JsonNode> SortedMembers() const;

private:
    bool IsContainer() const { return e_->type == JsonType::Array || e_->type == JsonType::Object; }
    const char* StringAt(std::uint64_t offset) const { return reinterpret_cast<const char*>(strings_ + offset); }
    const Detail::JsonEntry* e_ = nullptr;
    std::uintptr_t strings_ = 0;
};

// One parsed JSON text, or a view of an nlohmann tree.
class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    // Parses `text`; on a syntax error false, with the parser's message in `error`. Numbers keep
    // nlohmann's kinds and a repeated key its last value, whichever parser read the text.
    bool Parse(std::string_view text, std::string& error);
    // A document over `tree`, which must outlive it (its strings are not copied).
    static JsonDocument View(const Json& tree);
    JsonNode Root() const { return JsonNode(root_, strings_); }

    // The document as one block of bytes that FromPacked reads in place: its nodes, then its
    // strings. Blocks are read by the build that wrote them (native layout and byte order).
    std::string Packed() const;
    // Whether `block` is a whole, consistent block of this layout at an address aligned for a
    // std::uint64_t: a damaged one must never be walked.
    static bool CheckPacked(std::string_view block);
    // A document over `block`, which must outlive it; false (and `out` untouched) when
    // CheckPacked refuses it.
    static bool FromPacked(std::string_view block, JsonDocument& out);
    // The same without the check: only for a block that passed it and has not changed since.
    static JsonDocument FromCheckedPacked(std::string_view block);

private:
    std::unique_ptr<Detail::JsonStorage, Detail::JsonStorageRecycle> storage_;
    const Detail::JsonEntry* root_ = nullptr;
    std::uintptr_t strings_ = 0;
    std::unique_ptr<Json> tree_;  // a text only nlohmann would read
};

// The node as an nlohmann tree (for fields that keep raw JSON).
Json ToJson(JsonNode node);

}  // namespace Engine
