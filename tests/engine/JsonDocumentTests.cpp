#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/JsonDocument.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Serialization.h"

using namespace Engine;

namespace JsonFixture {

struct Part {
    float speed = 1.0f;
    std::string label = "default";
    template <class V>
    void Visit(V& v) {
        v("speed", speed);
        v("label", label);
    }
};

struct Record {
    bool flag = false;
    int count = -1;
    std::uint32_t unsignedCount = 0;
    std::int64_t wide = 0;
    double ratio = 0.0;
    std::string text = "default";
    Part part;
    std::map<std::string, int> table;
    template <class V>
    void Visit(V& v) {
        v("flag", flag);
        v("count", count);
        v("unsignedCount", unsignedCount);
        v("wide", wide);
        v("ratio", ratio);
        v("text", text);
        v("part", part);
        v("table", table);
    }
};

// `other` is read before `text`: reading `text` comes after any file `other` loaded.
struct Linked : Asset {
    Handle<Linked> other;
    std::string text = "default";
    std::vector<int> numbers;
    template <class V>
    void Visit(V& v) {
        v("other", other);
        v("text", text);
        v("numbers", numbers);
    }
};

}  // namespace JsonFixture

ENGINE_TYPE(JsonFixture::Linked, Engine::Asset);

namespace {

using JsonFixture::Record;

// Reads `text` as a record; the error lines come back in order.
std::vector<std::string> ReadRecord(std::string_view text, Record& out) {
    LogCapture log;
    JsonDocument doc;
    std::string error;
    EXPECT_TRUE(doc.Parse(text, error)) << error;
    ReadContext ctx;
    ctx.file = "r.json";
    JsonReader::Read(doc.Root(), out, ctx, "$");
    std::vector<std::string> lines;
    for (auto& e : log.Entries()) lines.push_back(e.message);
    EXPECT_EQ(static_cast<std::size_t>(ctx.errors), lines.size());
    return lines;
}

struct ContentFolder {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("talvex-jsondoc-" + std::to_string(::getpid()));
    explicit ContentFolder(const std::map<std::string, std::string>& files) {
        std::filesystem::remove_all(root);
        for (auto& [path, text] : files) {
            std::filesystem::create_directories((root / path).parent_path());
            std::ofstream(root / (path + ".json"), std::ios::binary) << text;
        }
    }
    ~ContentFolder() { std::filesystem::remove_all(root); }
};

}  // namespace

// Number kinds as the parse keeps them: non-negative integers unsigned, negative ones signed,
// anything with a fraction or exponent a float; both integer kinds are "an integer".
TEST(JsonDocument, NumberKindsReadAndNameThemselvesInErrors) {
    struct Case {
        const char* text;
        const char* logged;  // the one error line, or nullptr
        int count;
        std::uint32_t unsignedCount;
        std::int64_t wide;
        double ratio;
    };
    const Case cases[] = {
        {R"({"count": -3, "unsignedCount": 7, "wide": -9223372036854775808, "ratio": 2})", nullptr, -3, 7, INT64_MIN, 2.0},
        {R"({"wide": 9223372036854775807, "ratio": 18446744073709551615})", nullptr, -1, 0, INT64_MAX, 18446744073709551615.0},
        {R"({"unsignedCount": -1})", "r.json: $.unsignedCount: expected an integer in range, got an integer", -1, 0, 0, 0},
        {R"({"count": 4294967296000})", "r.json: $.count: expected an integer in range, got an integer", -1, 0, 0, 0},
        {R"({"unsignedCount": 4294967296})", "r.json: $.unsignedCount: expected an integer in range, got an integer", -1, 0, 0, 0},
        {R"({"count": 1.0})", "r.json: $.count: expected an integer, got a number", -1, 0, 0, 0},
        {R"({"count": 1e2})", "r.json: $.count: expected an integer, got a number", -1, 0, 0, 0},
        {R"({"ratio": "1"})", "r.json: $.ratio: expected a number, got a string", -1, 0, 0, 0},
        {R"({"text": -5})", "r.json: $.text: expected a string, got an integer", -1, 0, 0, 0},
        {R"({"text": 5})", "r.json: $.text: expected a string, got an integer", -1, 0, 0, 0},
        {R"({"text": 0.5})", "r.json: $.text: expected a string, got a number", -1, 0, 0, 0},
        {R"({"flag": 1})", "r.json: $.flag: expected a boolean, got an integer", -1, 0, 0, 0},
        {R"({"text": null})", "r.json: $.text: expected a string, got null", -1, 0, 0, 0},
        {R"({"text": [1]})", "r.json: $.text: expected a string, got a list", -1, 0, 0, 0},
        {R"({"text": {}})", "r.json: $.text: expected a string, got an object", -1, 0, 0, 0},
        {R"({"part": true})", "r.json: $.part: expected an object, got a boolean", -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Record r;
        const auto lines = ReadRecord(c.text, r);
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u) << c.text;
            EXPECT_EQ(lines[0], c.logged) << c.text;
        } else {
            EXPECT_TRUE(lines.empty()) << c.text << ": " << lines[0];
        }
        EXPECT_EQ(r.count, c.count) << c.text;
        EXPECT_EQ(r.unsignedCount, c.unsignedCount) << c.text;
        EXPECT_EQ(r.wide, c.wide) << c.text;
        EXPECT_DOUBLE_EQ(r.ratio, c.ratio) << c.text;
    }
}

// A repeated key reads as its last value, whole: the earlier one is not merged in.
TEST(JsonDocument, RepeatedKeysTakeTheLastValue) {
    Record r;
    const auto lines = ReadRecord(
        R"({"count": 1, "text": "first", "part": {"speed": 4, "label": "early"}, "count": 2, "part": {"label": "late"}, "text": "last"})",
        r);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.text, "last");
    EXPECT_EQ(r.part.label, "late");
    EXPECT_FLOAT_EQ(r.part.speed, 1.0f) << "the later object replaces the earlier one";
}

// A map sees each key once, in key order, whatever the order in the text: its error lines too.
TEST(JsonDocument, MapMembersComeInKeyOrderEachOnce) {
    Record r;
    const auto lines = ReadRecord(R"({"table": {"d": 4, "b": "x", "c": 3, "a": true, "b": "y", "a": 1, "e": false}})", r);
    const std::vector<std::string> expected = {
        "r.json: $.table.b: expected an integer, got a string",
        "r.json: $.table.e: expected an integer, got a boolean",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(r.table.size(), 5u);
    EXPECT_EQ(r.table["a"], 1) << "the last of a repeated key";
    EXPECT_EQ(r.table["c"], 3);
    EXPECT_EQ(r.table["d"], 4);

    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(R"({"b": 1, "a": 2, "b": 3, "c": {"x": [1, {"y": 2}]}, "a": 4})", error));
    std::vector<std::string> keys;
    for (JsonNode m : doc.Root().SortedMembers()) keys.push_back(std::string(m.Key()));
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(doc.Root().Find("a").Number<int>(), 4);
    EXPECT_EQ(doc.Root().Find("b").Number<int>(), 3);
    EXPECT_FALSE(doc.Root().Find("A")) << "lookup is exact";
    EXPECT_EQ(doc.Root().Find("c").Find("x").At(1).Find("y").Number<int>(), 2) << "siblings skip whole subtrees";
    EXPECT_EQ(ToJson(doc.Root()), Json::parse(R"({"a": 4, "b": 3, "c": {"x": [1, {"y": 2}]}})"));
}

// Each file has its own document: a file a reference loads is parsed while the referring file is
// still being read, and the rest of the referring file reads as written.
TEST(JsonDocument, AReferenceLoadsAnotherFileInTheMiddleOfARead) {
    std::string longText(4000, 'i');
    ContentFolder folder({
        {"Data/Outer", R"({"$type": "Linked", "other": {"$ref": "Data/Middle"}, "text": "outer", "numbers": [1, 2]})"},
        {"Data/Middle", R"({"$type": "Linked", "other": {"$ref": "Data/Inner"}, "text": "middle", "numbers": [3]})"},
        {"Data/Inner", R"({"$type": "Linked", "text": ")" + longText + R"(", "numbers": [4, 5, 6, 7, 8, 9]})"},
    });
    Runtime rt(RuntimeOptions{folder.root});
    LogCapture log;
    auto* outer = Resources::Load<JsonFixture::Linked>("Data/Outer");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(outer->text, "outer");
    EXPECT_EQ(outer->numbers, (std::vector<int>{1, 2}));
    auto* middle = outer->other.Get();
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->text, "middle");
    EXPECT_EQ(middle->numbers, (std::vector<int>{3}));
    ASSERT_TRUE(middle->other);
    EXPECT_EQ(middle->other->text, longText);
    EXPECT_EQ(middle->other->numbers.size(), 6u);
}

// What simdjson refuses and nlohmann reads (a byte-order mark, an integer past 64 bits) loads as
// nlohmann reads it; a deep text read that way is no deeper trouble for the document.
TEST(JsonDocument, TextsOnlyTheFallbackParserReadsLoadAsItReadsThem) {
    ContentFolder folder({
        {"Data/Marked", "\xEF\xBB\xBF" R"({"$type": "Linked", "text": "marked", "numbers": [1, -2]})"},
        {"Data/Huge", R"({"$type": "Linked", "text": "huge", "numbers": [123456789012345678901234567890]})"},
    });
    Runtime rt(RuntimeOptions{folder.root});
    {
        LogCapture log;
        auto* marked = Resources::Load<JsonFixture::Linked>("Data/Marked");
        ASSERT_NE(marked, nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        EXPECT_EQ(marked->text, "marked");
        EXPECT_EQ(marked->numbers, (std::vector<int>{1, -2}));
    }
    {
        LogCapture log;
        auto* huge = Resources::Load<JsonFixture::Linked>("Data/Huge");
        ASSERT_NE(huge, nullptr);
        EXPECT_EQ(huge->text, "huge");
        EXPECT_EQ(log.Count("Data/Huge.json: $.numbers[0]: expected an integer, got a number"), 1u)
            << "nlohmann reads an integer past 64 bits as a float";
    }
    {
        LogCapture log;
        const std::string deep = "\xEF\xBB\xBF" + std::string(200000, '[') + std::string(200000, ']');
        EXPECT_EQ(ReadObjectTree(deep, "Models/Deep.json"), nullptr);
        EXPECT_EQ(log.Count("Models/Deep.json: $: expected an object, got a list"), 1u);
    }
}

// Documents open at once (a file read while another is being read) keep their own nodes and
// strings, whichever finished document's storage a later parse takes over.
TEST(JsonDocument, OpenDocumentsKeepTheirContentWhileOthersComeAndGo) {
    std::string error;
    JsonDocument outer;
    ASSERT_TRUE(outer.Parse(R"({"name": "outer", "list": [1, 2, 3]})", error));
    {
        JsonDocument big;
        ASSERT_TRUE(big.Parse(R"({"name": ")" + std::string(4000, 'x') + R"(", "n": 7})", error));
        EXPECT_EQ(big.Root().Find("n").Number<int>(), 7);
    }
    JsonDocument inner;
    ASSERT_TRUE(inner.Parse(R"({"name": "inner"})", error));
    JsonDocument moved = std::move(inner);
    EXPECT_FALSE(inner.Root());
    EXPECT_EQ(moved.Root().Find("name").String(), "inner");
    EXPECT_EQ(outer.Root().Find("name").String(), "outer");
    EXPECT_EQ(outer.Root().Find("list").At(2).Number<int>(), 3);
    EXPECT_FALSE(outer.Parse("{broken", error));
    EXPECT_FALSE(outer.Root());
    EXPECT_EQ(moved.Root().Find("name").String(), "inner");
}

namespace {
// Every string of `node` lies within [first, last): a walk that never reads outside its block.
void ExpectStringsWithin(JsonNode node, const char* first, const char* last, const std::string& what) {
    auto inside = [&](std::string_view s) { return s.empty() || (s.data() >= first && s.data() + s.size() <= last); };
    if (node.IsString()) EXPECT_TRUE(inside(node.String())) << what;
    for (JsonNode child : node) {
        if (node.IsObject()) EXPECT_TRUE(inside(child.Key())) << what;
        ExpectStringsWithin(child, first, last, what);
    }
}

// A stored block at an address aligned as the pack aligns it.
struct AlignedBlock {
    std::vector<std::uint64_t> words;
    std::size_t size;
    explicit AlignedBlock(const std::string& bytes) : words((bytes.size() + 7) / 8 + 1), size(bytes.size()) {
        std::memcpy(words.data(), bytes.data(), bytes.size());
    }
    char* data() { return reinterpret_cast<char*>(words.data()); }
    std::string_view view() { return {data(), size}; }
};
}  // namespace

// A stored document reads back as the one it was made from, whichever parser read the text,
// and keeps reading after the bytes it was made from are gone.
TEST(JsonDocument, AStoredDocumentReadsAsTheParsedOne) {
    const std::string texts[] = {
        R"({"b": [1, -2, 3.5, true, null, "t\u00e9xt\n"], "a": {"": {}, "x": []}, "b": "last", "k": 18446744073709551615})",
        "\xEF\xBB\xBF" R"({"bom": ["nlohmann", "reads", "it"], "n": 1})",
        R"("a string alone")",
    };
    for (const std::string& text : texts) {
        std::string error;
        JsonDocument parsed;
        ASSERT_TRUE(parsed.Parse(text, error)) << error;
        AlignedBlock block(parsed.Packed());
        JsonDocument stored;
        ASSERT_TRUE(JsonDocument::FromPacked(block.view(), stored)) << text;
        parsed = JsonDocument();  // the stored one owns nothing of the parse
        JsonDocument reparsed;
        ASSERT_TRUE(reparsed.Parse(text, error));
        EXPECT_EQ(ToJson(stored.Root()).dump(), ToJson(reparsed.Root()).dump()) << text;
        EXPECT_EQ(ToJson(stored.Root()), ToJson(reparsed.Root())) << text;
        ExpectStringsWithin(stored.Root(), block.data(), block.data() + block.size, text);
    }
    std::string error;
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(texts[0], error));
    AlignedBlock block(doc.Packed());
    JsonDocument stored;
    ASSERT_TRUE(JsonDocument::FromPacked(block.view(), stored));
    EXPECT_EQ(stored.Root().Find("b").String(), "last") << "a repeated key still reads as its last value";
    ASSERT_EQ(stored.Root().SortedMembers().size(), 3u);
    EXPECT_EQ(stored.Root().Find("b").Key(), "b");
    EXPECT_EQ(stored.Root().Find("k").Type(), JsonType::Unsigned);
}

// A block is read in place, so a damaged one must never be walked: each damage below is refused,
// and no change to any single byte yields a document that reads outside its block.
TEST(JsonDocument, ADamagedStoredDocumentIsRefused) {
    std::string error;
    JsonDocument doc;
    // Nodes: 0 the object, 1 "list", 2 its 1, 3 its object, 4 "v", 5 its [], 6 "text", 7 true.
    ASSERT_TRUE(doc.Parse(R"({"list": [1, {"k": "v"}, []], "s": "text", "b": true})", error));
    const std::string good = doc.Packed();
    constexpr std::size_t kHeader = 24, kNode = 32;
    // Node i's field at `offset` (0 type, 4 size, 8 span, 12 key size, 16 key, 24 value).
    auto withField = [&](std::size_t node, std::size_t offset, std::uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + kHeader + node * kNode + offset, &value, sizeof value);
        return bytes;
    };
    const std::pair<const char*, std::string> damaged[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"longer", good + "x"},
        {"another tag", "X" + good.substr(1)},
        {"another layout of the nodes", good.substr(0, 4) + static_cast<char>(good[4] ^ 8) + good.substr(5)},
        {"root's span too long", withField(0, 8, 99)},
        {"root's span too short", withField(0, 8, 2)},
        {"a list counting one child more", withField(1, 4, 4)},
        {"a list counting one child fewer", withField(1, 4, 2)},
        {"an object spanning past its list", withField(3, 8, 4)},
        {"a number spanning two nodes", withField(2, 8, 2)},
        {"a string past the strings", withField(6, 24, 1000)},
        {"a string longer than the strings", withField(6, 4, 1000)},
        {"a key past the strings", withField(1, 16, 1000)},
        {"an unknown kind", withField(2, 0, 42)},
        {"a boolean neither true nor false", withField(7, 24, 2)},
    };
    for (const auto& [what, bytes] : damaged) {
        AlignedBlock block(bytes);
        JsonDocument stored;
        EXPECT_FALSE(JsonDocument::FromPacked(block.view(), stored)) << what;
        EXPECT_FALSE(stored.Root()) << what;
    }
    {
        std::vector<std::uint64_t> words(good.size() / 8 + 2);
        char* misaligned = reinterpret_cast<char*>(words.data()) + 1;
        std::memcpy(misaligned, good.data(), good.size());
        JsonDocument stored;
        EXPECT_FALSE(JsonDocument::FromPacked({misaligned, good.size()}, stored)) << "misaligned";
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (const unsigned char flip : {0x01, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(bytes[at] ^ flip);
            AlignedBlock block(bytes);
            JsonDocument stored;
            if (JsonDocument::FromPacked(block.view(), stored))
                ExpectStringsWithin(stored.Root(), block.data(), block.data() + block.size,
                                    "byte " + std::to_string(at) + " ^ " + std::to_string(flip));
        }
    }
}
