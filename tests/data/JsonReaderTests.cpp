// The generic record reader: key matching, absence and null, kinds, errors, dates, converters.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/DateTime.h"
#include "data/JsonReader.h"
#include "data/TypeMapConverter.h"

namespace Talvex::Data {
namespace {

// The nested record used for record, list and path checks. Fields() pairs each JSON key with a
// member pointer, and the member initializers are what an absent key leaves behind.
struct Inner {
    std::string name;
    double amount = 0;
    static constexpr auto Fields() { return std::tuple{Field("name", &Inner::name), Field("amount", &Inner::amount)}; }
};

// Holds one member for each kind of value the tests below read: text, boolean, record, list of
// records, optional list and date. A new member must also be entered in Fields(), because the
// reader finds members only through that tuple.
struct Outer {
    std::string uid;
    bool flag = false;
    Inner inner;
    std::vector<Inner> items;
    // The optional keeps a missing list apart from an empty one, which the plain vector above
    // cannot do.
    std::optional<std::vector<std::string>> tags;
    DateTime when = DateTimeMinValue;
    static constexpr auto Fields() {
        return std::tuple{Field("uid", &Outer::uid),     Field("flag", &Outer::flag),
                          Field("inner", &Outer::inner), Field("items", &Outer::items),
                          Field("tags", &Outer::tags),   Field("when", &Outer::when)};
    }
};

TEST(JsonReader, KeysMatchFieldsIgnoringLetterCaseAndUnknownKeysAreSkipped) {
    // The unknown "extra" holds an object, a list and a null, so the reader has to skip the whole
    // nested value and then pick up at "INNER". The empty list under "unknown" checks the same
    // inside a list element.
    const auto r = ReadJson<Outer>(R"({"UID":"a","Flag":true,"extra":{"deep":[1,{"x":null}]},
        "INNER":{"NAME":"n","Amount":2.5},"items":[{"name":"i0"},{"nAmE":"i1","unknown":[]}]})");
    ASSERT_TRUE(r.Ok()) << r.error.ToString();
    EXPECT_EQ(r.value->uid, "a");
    EXPECT_TRUE(r.value->flag);
    EXPECT_EQ(r.value->inner.name, "n");
    EXPECT_DOUBLE_EQ(r.value->inner.amount, 2.5);
    ASSERT_EQ(r.value->items.size(), 2u);
    EXPECT_EQ(r.value->items[1].name, "i1");
}

TEST(JsonReader, ExactNameIsPreferredOverAFoldedOne) {
    // Two fields whose names differ only in letter case. A match that only ignored case would send
    // both keys to one field and leave the other empty.
    struct TwoIds {
        std::string lower;
        std::string upper;
        static constexpr auto Fields() { return std::tuple{Field("id", &TwoIds::lower), Field("ID", &TwoIds::upper)}; }
    };
    // The keys come in the opposite order to the fields, so a correct result cannot come from
    // matching by position.
    const auto r = ReadJson<TwoIds>(R"({"ID":"upper","id":"lower"})");
    ASSERT_TRUE(r.Ok()) << r.error.ToString();
    EXPECT_EQ(r.value->lower, "lower");
    EXPECT_EQ(r.value->upper, "upper");

    // Each key finds its field on its own; of two keys that reach the same field the later one wins.
    const auto folded = ReadJson<Outer>(R"({"uid":"first","UID":"second"})");
    // Outer has no field named "UID", so that key reaches uid by ignoring case. It overwrites
    // "first" even though the earlier key was the exact match.
    ASSERT_TRUE(folded.Ok());
    EXPECT_EQ(folded.value->uid, "second");
}

TEST(JsonReader, AbsentAndNullKeepDefaults) {
    // The null document leaves out "flag" on purpose: null is accepted for texts, records, lists
    // and dates, but for a boolean or a number it is an error, as the failure cases below show.
    for (const char* text : {R"({})", R"({"uid":null,"inner":null,"items":null,"tags":null,"when":null})"}) {
        SCOPED_TRACE(text);
        const auto r = ReadJson<Outer>(text);
        ASSERT_TRUE(r.Ok()) << r.error.ToString();
        EXPECT_EQ(r.value->uid, "");
        EXPECT_FALSE(r.value->flag);
        EXPECT_EQ(r.value->inner.name, "");
        EXPECT_TRUE(r.value->items.empty());
        EXPECT_FALSE(r.value->tags.has_value());
        EXPECT_EQ(r.value->when, DateTimeMinValue);
    }
}

TEST(JsonReader, OptionalListTellsAbsentFromEmpty) {
    const auto empty = ReadJson<Outer>(R"({"tags":[]})");
    ASSERT_TRUE(empty.Ok());
    // This must stop the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(empty.value->tags.has_value());
    EXPECT_TRUE(empty.value->tags->empty());

    const auto filled = ReadJson<Outer>(R"({"tags":["a","b"]})");
    ASSERT_TRUE(filled.Ok());
    EXPECT_EQ(*filled.value->tags, (std::vector<std::string>{"a", "b"}));
}

// A null element is not dropped. The list keeps two entries, so the index of "x" is still 1, as in
// the document.
TEST(JsonReader, NullListElementsReadAsDefaultRecords) {
    const auto r = ReadJson<Outer>(R"({"items":[null,{"name":"x"}]})");
    ASSERT_TRUE(r.Ok()) << r.error.ToString();
    ASSERT_EQ(r.value->items.size(), 2u);
    EXPECT_EQ(r.value->items[0].name, "");
    EXPECT_EQ(r.value->items[1].name, "x");
}

TEST(JsonReader, TextFieldTakesANumberAsItsText) {
    // The digits must be kept as written. Through a double, 12.50 would lose its last zero, and
    // 18446744073709551615, the largest unsigned 64-bit value, would round up to
    // 18446744073709551616.
    const auto r = ReadJson<Outer>(R"({"uid":12.50,"items":[{"name":-7},{"name":18446744073709551615}]})");
    ASSERT_TRUE(r.Ok()) << r.error.ToString();
    EXPECT_EQ(r.value->uid, "12.50");
    EXPECT_EQ(r.value->items[0].name, "-7");
    EXPECT_EQ(r.value->items[1].name, "18446744073709551615");
}

// One document that must be rejected. The path is compared whole but the message only in part, so
// wording around the quoted part may change. The name becomes part of the test's name, so it must
// be unique and made of letters, digits or underscores.
struct FailureCase {
    const char* name;
    const char* json;
    const char* path;
    const char* message;  // a part of the message
};

class JsonReaderFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(JsonReaderFailure, GivesPathAndReasonWithoutThrowing) {
    const FailureCase& c = GetParam();
    ReadResult<Outer> r;
    // The result is declared outside the macro so that the checks after it can see what the
    // statement assigned.
    EXPECT_NO_THROW(r = ReadJson<Outer>(c.json));
    ASSERT_FALSE(r.Ok());
    // An empty path stands for the document itself, as when the root is a list or text follows its
    // closing brace.
    EXPECT_EQ(r.error.path, c.path);
    EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.message;
    EXPECT_NE(r.error.ToString().find(c.message), std::string::npos);
}

// Syntax errors carry a path too: a text cut off right after the key "name" reports /items/0/name,
// although no value has begun. In the last case the reader skips the key "a/b~" with its object,
// and the path must drop that key again before "amount" fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderFailure,
    testing::Values(
        FailureCase{"TextForBoolean", R"({"flag":"true"})", "/flag", "expected a boolean, found a text \"true\""},
        FailureCase{"NullForBoolean", R"({"flag":null})", "/flag", "expected a boolean, found null"},
        FailureCase{"NullForNumber", R"({"inner":{"amount":null}})", "/inner/amount", "expected a number, found null"},
        FailureCase{"TextForNumber", R"({"inner":{"amount":"1"}})", "/inner/amount", "expected a number"},
        FailureCase{"ListForRecord", R"({"inner":[]})", "/inner", "expected an object, found a list"},
        FailureCase{"RecordForList", R"({"items":{}})", "/items", "expected a list, found an object"},
        FailureCase{"BooleanForText", R"({"uid":true})", "/uid", "expected a text, found the boolean true"},
        FailureCase{"ObjectForText", R"({"items":[{"name":"a"},{"name":{}}]})", "/items/1/name", "expected a text"},
        FailureCase{"BadDate", R"({"when":"yesterday"})", "/when", "expected an ISO 8601 date and time"},
        FailureCase{"NumberForDate", R"({"when":0})", "/when", "expected an ISO 8601 date and time"},
        FailureCase{"Truncated", R"({"inner":{"name":"ab)", "/inner/name", "not valid JSON"},
        FailureCase{"TruncatedAfterKey", R"({"items":[{"name":)", "/items/0/name", "not valid JSON"},
        FailureCase{"TrailingText", R"({} x)", "", "not valid JSON"},
        FailureCase{"Empty", "", "", "not valid JSON"},
        FailureCase{"NullDocument", "null", "", "expected an object, found null"},
        FailureCase{"ListDocument", "[]", "", "expected an object, found a list"},
        FailureCase{"InvalidUtf8", "{\"uid\":\"\xff\"}", "/uid", "not valid JSON"},
        FailureCase{"EscapedKeyInPath", R"({"items":[{"a/b~":{"x":1},"amount":"no"}]})", "/items/0/amount",
                    "expected a number"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(JsonReader, DeepNestingFailsInsteadOfExhaustingTheStack) {
    for (const char* open : {"[", "{\"k\":"}) {
        std::string text = "{\"extra\":";
        // Nothing is closed, so the text is also invalid at its end. Getting the depth message
        // therefore shows that reading stopped at the bound and did not run through all 100000
        // levels.
        for (int i = 0; i < 100000; ++i) text += open;
        ReadResult<Outer> r;
        EXPECT_NO_THROW(r = ReadJson<Outer>(text));
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.error.message.find("nested deeper than 64 levels"), std::string::npos) << r.error.message;
        // Calling rfind with position 0 tests for a prefix only. The rest of the path grows with
        // the nesting and differs between lists and objects.
        EXPECT_EQ(r.error.path.rfind("/extra", 0), 0u) << r.error.path;
    }
}

// The document itself is the first level: 64 levels read, the 65th fails, in lists
// and objects alike, at the top or inside records.
TEST(JsonReader, DepthCapIsExactlySixtyFourLevels) {
    struct Case {
        const char* name;
        const char* open;
        const char* close;
    };
    const Case cases[] = {{"lists", "[", "]"}, {"objects", "{\"k\":", "}"}};
    for (const Case& c : cases) {
        for (const int levels : {64, 65}) {
            // {"extra": ...} is level 1 and the value of "extra" level 2.
            std::string text = "{\"extra\":";
            // Counting starts at 1 because the outer object is already one level: 64 levels take
            // 63 more openings, and 65 take 64.
            for (int i = 1; i < levels; ++i) text += c.open;
            // A plain value adds no level, so the innermost list or object is the deepest one
            // counted.
            text += "1";
            for (int i = 1; i < levels; ++i) text += c.close;
            text += "}";
            const auto r = ReadJson<Outer>(text);
            if (levels == 64) {
                EXPECT_TRUE(r.Ok()) << c.name << " at 64 levels: " << r.error.ToString();
            } else {
                ASSERT_FALSE(r.Ok()) << c.name << " at 65 levels";
                EXPECT_NE(r.error.message.find("nested deeper than 64 levels"), std::string::npos) << r.error.message;
            }
        }
    }
    // Inside a list of records the count goes on: the list is level 2, the record level 3.
    for (const int levels : {64, 65}) {
        std::string text = "{\"items\":[{\"name\":\"a\",\"x\":";
        // Three levels are already open here, so 64 levels take 61 more lists and 65 take 62. The
        // loop that closes them must use the same bounds, or the text would fail for its syntax
        // and not for its depth.
        for (int i = 3; i < levels; ++i) text += "[";
        text += "0";
        for (int i = 3; i < levels; ++i) text += "]";
        text += "}]}";
        const auto r = ReadJson<Outer>(text);
        EXPECT_EQ(r.Ok(), levels == 64) << "inside a list of records at " << levels << " levels: " << r.error.ToString();
    }
}

TEST(JsonReader, PathEscapesPointerCharactersInKeys) {
    // The field name itself holds both characters that JSON Pointer escapes, so the failing value
    // lies beneath a key that must be escaped.
    struct WithMap {
        Inner inner;
        static constexpr auto Fields() { return std::tuple{Field("a/b~c", &WithMap::inner)}; }
    };
    const auto r = ReadJson<WithMap>(R"({"a/b~c":{"amount":true}})");
    ASSERT_FALSE(r.Ok());
    // A slash becomes ~1 and a tilde ~0. The tilde has to be escaped first: the other way round,
    // the tilde of a fresh ~1 would be escaped again and give a~01b.
    EXPECT_EQ(r.error.path, "/a~1b~0c/amount");
}

// ---- dates ----

struct DateCase {
    const char* text;
    std::optional<const char*> utc;  // formatted result, or nothing when the text must be rejected
};

class Iso8601 : public testing::TestWithParam<DateCase> {};

TEST_P(Iso8601, ParsesToUtc) {
    const DateCase& c = GetParam();
    const auto parsed = ParseIso8601(c.text);
    if (!c.utc) {
        // GoogleTest evaluates the streamed text only when the check fails, and then parsed does
        // hold a value, so the dereference is valid.
        EXPECT_FALSE(parsed.has_value()) << FormatIso8601(*parsed);
        return;
    }
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(FormatIso8601(*parsed), *c.utc);
}

// An offset is taken off to reach UTC: 08:30 at +02:00 gives 06:30, and 23:30 at -0130 gives 01:00
// the next day. A text without an offset counts as UTC. Seven fraction digits are cut to six, not
// rounded: .1234567 gives .123456. The last rejected date with an offset would fall before year 1
// once converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, Iso8601,
    testing::Values(DateCase{"2024-05-17", "2024-05-17T00:00:00Z"},
                    DateCase{"2024-05-17T08:30", "2024-05-17T08:30:00Z"},
                    DateCase{"2024-05-17T08:30:15Z", "2024-05-17T08:30:15Z"},
                    DateCase{"2024-05-17T08:30:15.25+02:00", "2024-05-17T06:30:15.250000Z"},
                    DateCase{"2024-05-17T23:30:00-0130", "2024-05-18T01:00:00Z"},
                    DateCase{"2024-02-29T12:00:00.1234567Z", "2024-02-29T12:00:00.123456Z"},
                    DateCase{"0001-01-01T00:00:00", "0001-01-01T00:00:00Z"},
                    DateCase{"2023-02-29T00:00:00", std::nullopt},
                    DateCase{"2024-13-01", std::nullopt},
                    DateCase{"2024-05-17T24:00:00", std::nullopt},
                    DateCase{"2024-05-17T08:30:15.", std::nullopt},
                    DateCase{"2024-05-17T08:30Z junk", std::nullopt},
                    DateCase{"0001-01-01T00:00:00+01:00", std::nullopt},
                    DateCase{"17.05.2024", std::nullopt},
                    DateCase{"", std::nullopt}));

TEST(JsonReader, ReadsDatesIntoRecords) {
    const auto r = ReadJson<Outer>(R"({"when":"2024-05-17T08:30:00+02:00"})");
    ASSERT_TRUE(r.Ok()) << r.error.ToString();
    EXPECT_EQ(FormatIso8601(r.value->when), "2024-05-17T06:30:00Z");
    // An absent date leaves DateTimeMinValue, so this tells a date that was read from one that was
    // not.
    EXPECT_GT(r.value->when, DateTimeMinValue);
}

// ---- converters ----

struct Shape {
    std::string kind;
    Shape() = default;
    Shape(const Shape&) = default;
    Shape& operator=(const Shape&) = default;
    // The virtual destructor makes the type polymorphic, which the dynamic_cast checks below
    // depend on.
    virtual ~Shape() = default;
    static constexpr auto Fields() { return std::tuple{Field("kind", &Shape::kind)}; }
};
// Its Fields() hides the one in Shape and does not add to it, so "kind" has to be listed again or
// a circle would read without it.
struct Circle : Shape {
    double radius = 0;
    static constexpr auto Fields() { return std::tuple{Field("kind", &Circle::kind), Field("radius", &Circle::radius)}; }
};
struct Drawing {
    // Elements are held by pointer so that a converter can put a Circle into a list declared as
    // Shape.
    std::vector<std::shared_ptr<Shape>> shapes;
    static constexpr auto Fields() { return std::tuple{Field("shapes", &Drawing::shapes)}; }
};

using ShapeConverter = TypeMapConverter<Shape>;

TEST(TypeMapConverter, SelectorPicksTheRecordAndAnEmptySelectorMeansType) {
    const ShapeConverter byKind("kind", {{"circle", ShapeConverter::Entry<Circle>()}});
    // In the first element "radius" comes before "kind", so the record type cannot be chosen until
    // the selector is found further on. The other two have a selector with no entry and one that
    // is not a text; neither is an error.
    const auto r = ReadJson<Drawing>(R"({"shapes":[{"radius":2,"kind":"circle"},{"kind":"square"},{"kind":3}]})",
                                     {&byKind});
    ASSERT_TRUE(r.Ok()) << r.error.ToString();
    ASSERT_EQ(r.value->shapes.size(), 3u);
    const auto* circle = dynamic_cast<const Circle*>(r.value->shapes[0].get());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->kind, "circle");
    EXPECT_DOUBLE_EQ(circle->radius, 2);
    for (int i : {1, 2}) {
        EXPECT_EQ(dynamic_cast<const Circle*>(r.value->shapes[i].get()), nullptr);
        // Even "kind" stays empty: for an unmatched element the converter gives a fresh base and
        // does not read the element's keys into it.
        EXPECT_EQ(r.value->shapes[i]->kind, "") << "an unmatched element is an empty base";
    }

    // The map is the same, but with an empty selector the converter looks for "circle" under the
    // key "type".
    const ShapeConverter fallback("", {{"circle", ShapeConverter::Entry<Circle>()}});
    EXPECT_EQ(fallback.Selector(), "type");
    const auto t = ReadJson<Drawing>(R"({"shapes":[{"type":"circle","radius":1}]})", {&fallback});
    ASSERT_TRUE(t.Ok()) << t.error.ToString();
    EXPECT_NE(dynamic_cast<const Circle*>(t.value->shapes[0].get()), nullptr);
}

TEST(TypeMapConverter, FillErrorsPointInsideTheElement) {
    const ShapeConverter converter("kind", {{"circle", ShapeConverter::Entry<Circle>()}});
    const auto r = ReadJson<Drawing>(R"({"shapes":[{"kind":"circle"},{"kind":"circle","radius":"big"}]})",
                                     {&converter});
    ASSERT_FALSE(r.Ok());
    // The element's index in the outer list is joined to the path inside the element. The first
    // circle is valid, so the index has to have moved on to 1.
    EXPECT_EQ(r.error.path, "/shapes/1/radius");
    EXPECT_NE(r.error.message.find("expected a number"), std::string::npos);
}

TEST(TypeMapConverter, WithoutAConverterTheDeclaredRecordIsRead) {
    const auto r = ReadJson<Drawing>(R"({"shapes":[{"kind":"circle","radius":1}]})");
    ASSERT_TRUE(r.Ok()) << r.error.ToString();
    EXPECT_EQ(dynamic_cast<const Circle*>(r.value->shapes[0].get()), nullptr);
    // With no converter the element is read as a plain Shape: "radius" is skipped as an unknown
    // key while "kind" is filled, unlike the empty base an unmatched selector gives.
    EXPECT_EQ(r.value->shapes[0]->kind, "circle");
}

TEST(TypeMapConverter, WritingIsNotImplemented) {
    const ShapeConverter converter("kind", {});
    nlohmann::ordered_json out;
    EXPECT_FALSE(converter.CanWrite());
    EXPECT_THROW(converter.WriteJson(out, Circle{}), NotImplementedError);
    // These are checked at compile time: the converter accepts its base and records derived from
    // it, and refuses an unrelated one.
    static_assert(ShapeConverter::CanConvert<Shape>());
    static_assert(ShapeConverter::CanConvert<Circle>());
    static_assert(!ShapeConverter::CanConvert<Inner>());
}

// A converter may read another text with the reader while the document around it is read; the
// direct pass must read the rest of the outer document as it was (were it to lose its place, the
// streaming pass would hide that, so the direct pass is asked on its own).
TEST(TypeMapConverter, FactoryReadingAnotherTextLeavesTheOuterReadIntact) {
    const ShapeConverter converter(
        "kind", {{"nested", [](const nlohmann::ordered_json& object, JsonReadContext&) -> std::shared_ptr<Shape> {
                      // This starts a complete second read while the outer one is still in the
                      // middle of its list. If the inner read fails, the factory gives a null
                      // pointer, which the check for a Circle below would catch.
                      const auto inner = ReadJson<Circle>(object.at("text").get<std::string>());
                      return inner.Ok() ? std::make_shared<Circle>(*inner.value) : nullptr;
                  }},
                 {"circle", ShapeConverter::Entry<Circle>()}});
    std::string padding;
    // Gives 500 zeros and 499 commas, 999 characters in all. That makes the inner text longer than
    // what is left of the outer document, so two reads sharing one buffer would disturb the
    // elements still to come.
    for (int i = 0; i < 500; ++i) padding += i == 0 ? "0" : ",0";
    const std::string text =
        R"({"shapes":[{"kind":"nested","text":"{\"kind\":\"inner\",\"radius\":3,\"pad\":[)" + padding + R"(]}"},)"
        R"({"kind":"circle","radius":5},{"kind":"circle","radius":7}]})";
    const JsonConverterBase* converters[] = {&converter};
    Drawing drawing;
    ASSERT_TRUE(detail::RunDirect(text, detail::Slot{&drawing, &detail::HandlerFor<Drawing>()}, converters));
    ASSERT_EQ(drawing.shapes.size(), 3u);
    // The first element must have the kind "inner", which appears only in the quoted text, so it
    // came from the second read. The circles with 5 and 7 show that the outer read then went on at
    // the right place.
    for (const auto& [i, kind, radius] : {std::tuple{0, "inner", 3.0}, {1, "circle", 5.0}, {2, "circle", 7.0}}) {
        const auto* circle = dynamic_cast<const Circle*>(drawing.shapes[i].get());
        ASSERT_NE(circle, nullptr) << i;
        EXPECT_EQ(circle->kind, kind);
        EXPECT_DOUBLE_EQ(circle->radius, radius);
    }
}

TEST(TypeMapConverter, ExceptionFromAFactoryBecomesAnError) {
    // The factory fails in user code, outside the parser. ReadJson must still return normally and
    // carry the exception's text in its error message.
    const ShapeConverter converter(
        "kind", {{"bad", [](const nlohmann::ordered_json&, JsonReadContext&) -> std::shared_ptr<Shape> {
                      throw std::runtime_error("factory broke");
                  }}});
    ReadResult<Drawing> r;
    EXPECT_NO_THROW(r = ReadJson<Drawing>(R"({"shapes":[{"kind":"bad"}]})", {&converter}));
    ASSERT_FALSE(r.Ok());
    EXPECT_NE(r.error.message.find("factory broke"), std::string::npos);
}

}  // namespace
}  // namespace Talvex::Data
