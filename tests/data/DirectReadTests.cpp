// The direct pass (simdjson) against the streaming pass (nlohmann SAX), which is what reads a
// document the direct pass gives up on: on the sample documents, on every JSON file the fuzz
// targets start from, on values where the two parsers could differ, and on mutated samples, a
// document must read to the same records, byte for byte, or fail with the same error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "data/TalvexDataReader.h"

namespace Talvex::Data {
namespace {

namespace fs = std::filesystem;

// ---- a record as text, every field and the dynamic kind of content elements ----

void Dump(std::string& out, const std::string& v) { out += '"' + v + '"'; }
void Dump(std::string& out, bool v) { out += v ? "true" : "false"; }
void Dump(std::string& out, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", v);  // exact, the sign of zero included
    out += buffer;
}
void Dump(std::string& out, const DateTime& v) { out += FormatIso8601(v); }
void Dump(std::string& out, const std::shared_ptr<Data_ContentElement>& v);
template <JsonRecord R>
void Dump(std::string& out, const R& record);
template <class T>
void Dump(std::string& out, const std::optional<T>& v);
template <class T>
void Dump(std::string& out, const std::vector<T>& v);
template <class T>
void Dump(std::string& out, const std::optional<T>& v) {
    if (!v) out += "none";
    else Dump(out, *v);
}
template <class T>
void Dump(std::string& out, const std::vector<T>& v) {
    out += '[';
    for (const T& element : v) {
        Dump(out, element);
        out += ',';
    }
    out += ']';
}
void Dump(std::string& out, const std::shared_ptr<Data_ContentElement>& v) {
    if (!v) out += "null";
    else if (const auto* text = dynamic_cast<const Data_TextContent*>(v.get())) out += "text", Dump(out, *text);
    else if (const auto* image = dynamic_cast<const Data_ImageContent*>(v.get())) out += "image", Dump(out, *image);
    else if (const auto* button = dynamic_cast<const Data_ButtonContent*>(v.get())) out += "button", Dump(out, *button);
    else if (const auto* details = dynamic_cast<const Data_DetailsContent*>(v.get())) out += "details", Dump(out, *details);
    else out += "base", Dump(out, *v);
}
template <JsonRecord R>
void Dump(std::string& out, const R& record) {
    out += '{';
    std::apply(
        [&](const auto&... field) {
            ((out += std::string(field.name) + ':', Dump(out, record.*(field.member)), out += ','), ...);
        },
        R::Fields());
    out += '}';
}

struct Outcome {
    bool ok = false;
    std::string text;  // the dump, or the error's path and message

    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend void PrintTo(const Outcome& o, std::ostream* os) { *os << (o.ok ? "read: " : "rejected: ") << o.text; }
};

Outcome Describe(const ReadResult<TalvexData>& r) {
    Outcome o{r.Ok(), {}};
    if (r.Ok()) Dump(o.text, *r.value);
    else o.text = r.error.path + " | " + r.error.message;
    return o;
}

const Data_ContentElementConverter& Converter() {
    static const Data_ContentElementConverter converter;
    return converter;
}

// What the streaming pass alone makes of the text: the reader as it was before the direct pass.
Outcome Streaming(std::string_view text) {
    const JsonConverterBase* converters[] = {&Converter()};
    ReadResult<TalvexData> r;
    TalvexData value{};
    if (detail::Run(text, detail::Slot{&value, &detail::HandlerFor<TalvexData>()}, converters, r.error))
        r.value = std::move(value);
    return Describe(r);
}

// Compares the reader with the streaming pass; returns whether the direct pass read the text.
bool ExpectSameAsStreaming(std::string_view text, const std::string& what) {
    const JsonConverterBase* converters[] = {&Converter()};
    TalvexData direct{};
    const bool directRead =
        detail::RunDirect(text, detail::Slot{&direct, &detail::HandlerFor<TalvexData>()}, converters);
    const Outcome expected = Streaming(text);
    const Outcome actual = Describe(ParseTalvexData(text, Converter()));
    EXPECT_EQ(actual, expected) << what;
    if (directRead) {
        EXPECT_TRUE(expected.ok) << what << ": the direct pass took a document the streaming pass rejects";
        std::string dumped;
        Dump(dumped, direct);
        EXPECT_EQ(dumped, expected.text) << what;
    }
    return directRead;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> Samples() {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(TALVEX_SAMPLES_DIR)) {
        if (entry.path().extension() == ".json") paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(DirectRead, SampleDocumentsReadDirectlyAndAlike) {
    const auto samples = Samples();
    ASSERT_GE(samples.size(), 4u);
    for (const fs::path& path : samples) {
        EXPECT_TRUE(ExpectSameAsStreaming(ReadText(path), path.string())) << "the direct pass reads " << path;
    }
}

// The fuzz targets' seeds: content, fixtures and samples; mostly documents of another shape, which
// exercise skipping, folded keys and kind mismatches.
TEST(DirectRead, EveryFuzzSeedReadsAlike) {
    std::size_t files = 0;
    for (const char* root : {TALVEX_CONTENT_DIR, TALVEX_FIXTURES_DIR, TALVEX_SAMPLES_DIR}) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            ExpectSameAsStreaming(ReadText(entry.path()), entry.path().string());
            ++files;
        }
    }
    EXPECT_GT(files, 100u);
}

// Values whose reading depends on the parser: numbers as texts and doubles, zeros, large and
// huge numbers, escapes and surrogates, encodings, duplicate keys, nesting at the bound, and the
// content elements' converter.
TEST(DirectRead, ValuesWhereParsersDifferReadAlike) {
    const auto uid = [](const std::string& v) { return R"({"session":{"prices":{"featurePrices":[{"uid":)" + v + "}]}}}"; };
    const auto base = [](const std::string& v) { return R"({"session":{"prices":{"basePrice":)" + v + "}}}"; };
    const auto element = [](const std::string& v) {
        return R"({"content":{"configurator":{"contents":[{"contentId":"c","elements":[)" + v + "]}]}}}";
    };
    std::vector<std::string> texts;
    for (const char* number : {"0", "-0", "-0.0", "0.0", "12.50", "1e2", "1E+2", "-7", "18446744073709551615",
                               "18446744073709551616", "-9223372036854775808", "-9223372036854775809", "1e400",
                               "1e-400", "4.9e-324", "0.1", "123456789012345678901234567890", "01", "1.", ".5", "-",
                               "+1", "1e", "NaN", "Infinity", "0x10"}) {
        texts.push_back(uid(number));
        texts.push_back(base(number));
        texts.push_back(element(R"({"type":"h1","value":)" + std::string(number) + "}"));
        texts.push_back(element(R"({"type":"h1","extra":[)" + std::string(number) + "]}"));
    }
    for (const char* text : {R"("a\u0000b")", R"("\ud83d\ude97")", R"("\ud800")", R"("\udc00")", R"("\ud800x")",
                             R"("\u00e6\u00f8\u00e5")", R"("\/\b\f\n\r\t\"\\")", R"("\x")", "\"\t\"", "\"\x01\"",
                             "\"\xc3\xa6\"", "\"\xff\"", "\"\xc3\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\""}) {
        texts.push_back(uid(text));
        texts.push_back(element(R"({"type":"p","value":)" + std::string(text) + "}"));
        texts.push_back(R"({"unknown":)" + std::string(text) + "}");
    }
    for (const std::string& text : std::vector<std::string>{
             std::string("\xef\xbb\xbf{}"), std::string(" \n{}\n "), std::string("{}\x00", 3), std::string(""),
             std::string("{} x"), std::string("{}{}"), std::string("{\"session\":{}}}"), std::string("{,}"),
             std::string(R"({"session":{"user":{"locale":"a","LOCALE":"b","locale":"c"}}})"),
             std::string(R"({"session":{"user":{"locale":"a"},"user":{"market":"m"}}})"),
             std::string(R"({"content":{"configurator":{"defaults":{"packages":["a"]},"defaults":{"trim":"t"}}}})"),
             std::string(R"({"content":{"configurator":{"defaults":{"packages":["a"],"packages":null}}}})"),
             element(R"({"type":"details","value":[{"title":"t"},null],"type":"img","src":"s"})"),
             element(R"({"type":"btn","label":1,"href":{"x":1}})"), element(R"(null,{"type":"h2"},{"type":7},[])"),
             element(R"({"type":"img","src":"a","src":"b"})"), element(R"("text")"),
             R"({"session":{"user":{"lastConnection":"2024-05-17T08:30:00+02:00","doShowTutorial":true}}})",
             R"({"session":{"user":{"lastConnection":"never"}}})", "[]", "null", "true", "\"x\"", "1"}) {
        texts.push_back(text);
    }
    // Nesting around the bound, in a skipped value and inside a content element.
    for (int depth : {55, 58, 59, 60, 61, 62, 63, 64, 65, 1100}) {
        std::string nested;
        for (int i = 0; i < depth; ++i) nested += "[";
        for (int i = 0; i < depth; ++i) nested += "]";
        texts.push_back(R"({"unknown":)" + nested + "}");
        texts.push_back(element(R"({"type":"h1","deep":)" + nested + "}"));
    }
    for (const std::string& text : texts) ExpectSameAsStreaming(text, text.substr(0, 200));
}

// Deterministic damage to the Norwegian sample: cuts, replaced and dropped bytes at spread-out
// places, each kind of damage at a few hundred places.
TEST(DirectRead, MutatedSamplesReadAlike) {
    const std::string sample = ReadText(fs::path(TALVEX_SAMPLES_DIR) / "data-nb-NO.json");
    ASSERT_FALSE(sample.empty());
    const std::string replacements[] = {"\"", "{", "}", "[", "]", ",", ":", "0", "-", ".", "n", "t", "\\", "\xff",
                                        " ", "1e999", "null", "[]", "{}", "\"x\""};
    constexpr std::size_t kPlaces = 97;
    std::size_t direct = 0;
    std::size_t cases = 0;
    for (std::size_t i = 0; i < kPlaces; ++i) {
        // A prime stride over the text reaches keys, values and punctuation alike.
        const std::size_t at = (i * 7919 + 13) % sample.size();
        std::vector<std::string> mutated;
        mutated.push_back(sample.substr(0, at));
        mutated.push_back(sample.substr(0, at) + sample.substr(at + 1));
        for (const std::string& r : replacements) mutated.push_back(sample.substr(0, at) + r + sample.substr(at + 1));
        for (const std::string& text : mutated) {
            direct += ExpectSameAsStreaming(text, "damage at byte " + std::to_string(at)) ? 1 : 0;
            ++cases;
        }
    }
    // Many damages leave valid JSON of the same kinds (a digit for a digit, a space for a space).
    EXPECT_GT(direct, cases / 20) << "the direct pass read " << direct << " of " << cases;
}

}  // namespace
}  // namespace Talvex::Data
