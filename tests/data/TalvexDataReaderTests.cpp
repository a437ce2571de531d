// The data document records and their reader: content elements, defaults, prices, malformed documents.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "data/Data_ContentElementConverter.h"
#include "data/TalvexDataReader.h"

namespace Talvex::Data {
namespace {

// Splices raw JSON text into a small document around one element list. The text may hold several
// elements separated by commas, as two tests below do, and it is neither escaped nor checked.
std::string WithElement(const std::string& element) {
    return R"({"content":{"configurator":{"contents":[{"contentId":"c1","elements":[)" + element + "]}]}}}";
}

// Returns the only element, or null after recording a failure. ASSERT macros work only in
// functions that return void, hence ADD_FAILURE with an early return, and callers must check for
// null first. The shared_ptr keeps the element alive after the parsed document is gone.
std::shared_ptr<Data_ContentElement> ReadElement(const std::string& element) {
    const auto r = ParseTalvexData(WithElement(element));
    if (!r.Ok()) {
        ADD_FAILURE() << r.error.ToString();
        return nullptr;
    }
    const auto& contents = r.value->content.configurator.contents;
    if (contents.size() != 1 || contents[0].elements.size() != 1) {
        ADD_FAILURE() << "expected one element";
        return nullptr;
    }
    return contents[0].elements[0];
}

struct ElementCase {
    const char* name;
    const char* json;
    // A pointer because std::type_info cannot be copied; the objects that typeid yields live until
    // the program ends.
    const std::type_info* record;
    const char* type;  // the element's `type` after reading
};

class ContentElements : public testing::TestWithParam<ElementCase> {};

TEST_P(ContentElements, DiscriminatorPicksTheRecord) {
    const ElementCase& c = GetParam();
    const auto element = ReadElement(c.json);
    ASSERT_NE(element, nullptr);
    // typeid gives the dynamic type only when applied to the polymorphic object itself. The static
    // type of the shared_ptr would be the same in every row.
    const auto& e = *element;
    EXPECT_EQ(typeid(e), *c.record);
    // The plain record does not keep a type it does not know: the row with "video" expects an
    // empty text here.
    EXPECT_EQ(element->type, c.type);
}

// The selector is matched by exact case in key and value, so "H1" and "Type" fall back to the
// plain record. So do a number, an empty text and a null element, and none of these is an error.
// Row P puts type after value because the choice must not depend on key order.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentElements,
    testing::Values(
        ElementCase{"H1", R"({"type":"h1","value":"x"})", &typeid(Data_TextContent), "h1"},
        ElementCase{"H2", R"({"type":"h2","value":"x"})", &typeid(Data_TextContent), "h2"},
        ElementCase{"Small", R"({"type":"small","value":"x"})", &typeid(Data_TextContent), "small"},
        ElementCase{"P", R"({"value":"x","type":"p"})", &typeid(Data_TextContent), "p"},
        ElementCase{"Img", R"({"type":"img","src":"https://cdn/a.png"})", &typeid(Data_ImageContent), "img"},
        ElementCase{"Btn", R"({"type":"btn","label":"Les mer","href":"https://x"})", &typeid(Data_ButtonContent), "btn"},
        ElementCase{"Details", R"({"type":"details","value":[]})", &typeid(Data_DetailsContent), "details"},
        ElementCase{"UpperCaseH1", R"({"type":"H1","value":"x"})", &typeid(Data_ContentElement), ""},
        ElementCase{"UpperCaseSelectorKey", R"({"Type":"h1","value":"x"})", &typeid(Data_ContentElement), ""},
        ElementCase{"UnknownType", R"({"type":"video","src":"x"})", &typeid(Data_ContentElement), ""},
        ElementCase{"NoType", R"({"value":"x"})", &typeid(Data_ContentElement), ""},
        ElementCase{"EmptyType", R"({"type":"","value":"x"})", &typeid(Data_ContentElement), ""},
        ElementCase{"NumberType", R"({"type":1,"value":"x"})", &typeid(Data_ContentElement), ""},
        ElementCase{"Null", "null", &typeid(Data_ContentElement), ""}),
    [](const testing::TestParamInfo<ElementCase>& info) { return std::string(info.param.name); });

// Unlike the selector, ordinary field keys match in any case: VALUE, Label and HREF fill value,
// label and href.
TEST(ContentElementFields, KindsKeepTheirOwnFieldsAlsoWithFoldedKeys) {
    const auto text = ReadElement(R"({"type":"p","VALUE":"Rekkevidde"})");
    ASSERT_NE(text, nullptr);
    // On the wrong record a dynamic_cast to a reference throws std::bad_cast, which GoogleTest
    // reports as a failure, so there is no null to check.
    EXPECT_EQ(dynamic_cast<const Data_TextContent&>(*text).value, "Rekkevidde");

    const auto button = ReadElement(R"({"type":"btn","Label":"Book prøvekjøring","HREF":"https://x/y"})");
    ASSERT_NE(button, nullptr);
    const auto& b = dynamic_cast<const Data_ButtonContent&>(*button);
    EXPECT_EQ(b.label, "Book prøvekjøring");
    EXPECT_EQ(b.href, "https://x/y");

    // For details, value is a list of entries, while in a text element the same key holds plain
    // text.
    const auto details = ReadElement(R"({"type":"details","value":[{"title":"a","content":"b","moreInfos":"c"}]})");
    ASSERT_NE(details, nullptr);
    const auto& d = dynamic_cast<const Data_DetailsContent&>(*details);
    ASSERT_EQ(d.value.size(), 1u);
    EXPECT_EQ(d.value[0].title, "a");
    EXPECT_EQ(d.value[0].content, "b");
    EXPECT_EQ(d.value[0].moreInfos, "c");
}

TEST(ContentElementFields, ABadFieldInsideAnElementFailsWithItsPath) {
    // One bad field fails the whole read, even though the first element is fine. Path indexes
    // count from zero, so the second element shows up as elements/1.
    const auto r = ParseTalvexData(WithElement(R"({"type":"h1","value":"ok"},{"type":"details","value":"text"})"));
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.error.path, "/content/configurator/contents/0/elements/1/value");
    EXPECT_NE(r.error.message.find("expected a list"), std::string::npos);
}

TEST(ContentElementFields, ConverterSelectorIsConfigurable) {
    const Data_ContentElementConverter byKind("kind");
    // With kind as the selector, the second element has no selector at all; its type of img is
    // ignored and it is read as the plain record.
    const auto r = ParseTalvexData(WithElement(R"({"kind":"img","src":"a.png"},{"type":"img","src":"b.png"})"), byKind);
    ASSERT_TRUE(r.Ok()) << r.error.ToString();
    const auto& elements = r.value->content.configurator.contents[0].elements;
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(dynamic_cast<const Data_ImageContent&>(*elements[0]).src, "a.png");
    const Data_ContentElement& second = *elements[1];
    EXPECT_EQ(typeid(second), typeid(Data_ContentElement));
    EXPECT_EQ(Data_ContentElementConverter().Selector(), "type");
    // The seven entries are h1, h2, small, p, img, btn and details, the types that get their own
    // record in the cases above. A new element type changes this count.
    EXPECT_EQ(Data_ContentElementConverter().Map().size(), 7u);
}

// A missing defaults object and an explicit null both read as no value. Inside defaults, an empty
// packages list is still a value while the missing accessories has none, so a reader can tell an
// empty choice from no statement.
TEST(Defaults, AbsentDefaultsAndMissingArraysStayDistinguishable) {
    const auto none = ParseTalvexData(R"({"content":{"configurator":{}}})");
    ASSERT_TRUE(none.Ok()) << none.error.ToString();
    EXPECT_FALSE(none.value->content.configurator.defaults.has_value());

    const auto nullDefaults = ParseTalvexData(R"({"content":{"configurator":{"defaults":null}}})");
    ASSERT_TRUE(nullDefaults.Ok());
    EXPECT_FALSE(nullDefaults.value->content.configurator.defaults.has_value());

    const auto partial = ParseTalvexData(
        R"({"content":{"configurator":{"defaults":{"trim":"trim-t2","interior":"interior-eco-fabric",
            "wheels":"wheels-w1","color":"color-c01","packages":[]}}}})");
    ASSERT_TRUE(partial.Ok()) << partial.error.ToString();
    const auto& d = *partial.value->content.configurator.defaults;
    EXPECT_EQ(d.trim, "trim-t2");
    EXPECT_EQ(d.interior, "interior-eco-fabric");
    EXPECT_EQ(d.wheels, "wheels-w1");
    EXPECT_EQ(d.color, "color-c01");
    ASSERT_TRUE(d.packages.has_value());
    EXPECT_TRUE(d.packages->empty());
    EXPECT_FALSE(d.accessories.has_value());
}

// basePrice is a number, but feature prices and the two hide switches are texts kept letter for
// letter: "True" and "true" stay different, and "abc" is no error at this stage.
TEST(Prices, TextsAreKeptAsWrittenForTheCultureAwareParse) {
    const auto r = ParseTalvexData(R"({"session":{"prices":{"basePrice":449900,"hideMonthlyPrice":"True",
        "hideTotalPrice":"true","featurePrices":[
          {"uid":"a","price":""},{"uid":"b","price":"abc"},{"uid":"c","price":"12 900,50"},
          {"uid":"d","price":15000,"rules":[{"uid":"trim-t1","price":""},{"uid":"trim-t4","price":"0"}]},
          {"uid":"e"}]}}})");
    ASSERT_TRUE(r.Ok()) << r.error.ToString();
    const auto& p = r.value->session.prices;
    EXPECT_DOUBLE_EQ(p.basePrice, 449900);
    EXPECT_EQ(p.hideMonthlyPrice, "True");
    EXPECT_EQ(p.hideTotalPrice, "true");
    ASSERT_EQ(p.featurePrices.size(), 5u);
    EXPECT_EQ(p.featurePrices[0].price, "");
    EXPECT_EQ(p.featurePrices[1].price, "abc");
    EXPECT_EQ(p.featurePrices[2].price, "12 900,50");
    // A JSON number is accepted for a text field and becomes its digits. The reverse is refused: a
    // text for basePrice is one of the malformed cases below.
    EXPECT_EQ(p.featurePrices[3].price, "15000");
    ASSERT_EQ(p.featurePrices[3].rules.size(), 2u);
    EXPECT_EQ(p.featurePrices[3].rules[0].price, "");
    EXPECT_EQ(p.featurePrices[3].rules[1].uid, "trim-t4");
    EXPECT_TRUE(p.featurePrices[4].rules.empty());
}

// Both sets have type trim and both list trim-t1. They must not be merged or keyed by type,
// because each carries its own flags: trim-t1 is preselected in the first and locked in the
// second.
TEST(FeatureSets, SetsWithTheSameTypeAreAllKeptInDocumentOrder) {
    const auto r = ParseTalvexData(R"({"content":{"configurator":{"configuration":[
        {"type":"trim","displayName":{"id":"label-config-trim","value":"Utstyrsnivå"},
         "features":[{"uid":"trim-t1","isPreselected":true},{"uid":"trim-t2","hide":true}]},
        {"type":"trim","features":[{"uid":"trim-t1","isLockedFeature":true},{"uid":"trim-t3"}]}]}}})");
    ASSERT_TRUE(r.Ok()) << r.error.ToString();
    const auto& sets = r.value->content.configurator.configuration;
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].displayName.value, "Utstyrsnivå");
    EXPECT_EQ(sets[1].displayName.id, "");
    ASSERT_EQ(sets[0].features.size(), 2u);
    EXPECT_TRUE(sets[0].features[0].isPreselected);
    EXPECT_FALSE(sets[0].features[0].isLockedFeature);
    EXPECT_TRUE(sets[0].features[1].hide);
    ASSERT_EQ(sets[1].features.size(), 2u);
    EXPECT_TRUE(sets[1].features[0].isLockedFeature);
    EXPECT_EQ(sets[1].features[1].uid, "trim-t3");
}

TEST(Session, UserFieldsAndLastConnection) {
    const auto never = ParseTalvexData(R"({"session":{"user":{"locale":"nb-NO","flow":"ORDER"}}})");
    ASSERT_TRUE(never.Ok());
    // A missing time is no error; it reads as the minimum value, which stands for a user not seen
    // before.
    EXPECT_EQ(never.value->session.user.lastConnection, DateTimeMinValue);
    EXPECT_EQ(never.value->session.user.locale, "nb-NO");
    EXPECT_EQ(never.value->session.user.flow, "ORDER");

    const auto seen = ParseTalvexData(R"({"session":{"user":{"lastConnection":"2024-11-02T18:45:00+01:00"}}})");
    ASSERT_TRUE(seen.Ok()) << seen.error.ToString();
    // The offset is applied and the time is written in UTC: 18:45 at +01:00 becomes 17:45Z.
    EXPECT_EQ(FormatIso8601(seen.value->session.user.lastConnection), "2024-11-02T17:45:00Z");
}

// The path must match in full, the message only as a part of the reported text. An empty path
// means the document as a whole.
struct MalformedCase {
    const char* name;
    const char* json;
    const char* path;
    const char* message;
};

class MalformedDocument : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDocument, GivesAnErrorNotACrash) {
    const MalformedCase& c = GetParam();
    // Declared outside the macro, since EXPECT_NO_THROW runs its statement in an inner block and
    // the result is needed afterwards.
    ReadResult<TalvexData> r;
    EXPECT_NO_THROW(r = ParseTalvexData(c.json));
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.error.path, c.path);
    EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.ToString();
}

// Null is refused for a boolean although defaults accepts it as absent. Truncated names the field
// where the text broke off, while NotJson and TwoDocuments report an empty path. TwoDocuments
// fails because something follows a complete document.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDocument,
    testing::Values(
        MalformedCase{"Truncated", R"({"session":{"user":{"locale":"nb-NO"},"prices":{"featurePrices":[{"uid":"tr)",
                      "/session/prices/featurePrices/0/uid", "not valid JSON"},
        MalformedCase{"ListForSession", R"({"session":[]})", "/session", "expected an object, found a list"},
        MalformedCase{"ListForDefaults", R"({"content":{"configurator":{"defaults":["trim-t1"]}}})",
                      "/content/configurator/defaults", "expected an object, found a list"},
        MalformedCase{"TextForBoolean", R"({"session":{"user":{"doShowTutorial":"true"}}})",
                      "/session/user/doShowTutorial", "expected a boolean, found a text \"true\""},
        MalformedCase{"TextForFeatureFlag",
                      R"({"content":{"configurator":{"configuration":[{"type":"trim","features":[{"uid":"a"},{"uid":"b","hide":"no"}]}]}}})",
                      "/content/configurator/configuration/0/features/1/hide", "expected a boolean"},
        MalformedCase{"NullForBoolean", R"({"session":{"prices":{"showMonthlyPaymentAsLink":null}}})",
                      "/session/prices/showMonthlyPaymentAsLink", "found null"},
        MalformedCase{"TextForBasePrice", R"({"session":{"prices":{"basePrice":"449900"}}})",
                      "/session/prices/basePrice", "expected a number"},
        MalformedCase{"ObjectForLabelList", R"({"content":{"configurator":{"ui":{"ruleReasons":{"id":"x"}}}}})",
                      "/content/configurator/ui/ruleReasons", "expected a list"},
        MalformedCase{"BadLastConnection", R"({"session":{"user":{"lastConnection":"never"}}})",
                      "/session/user/lastConnection", "ISO 8601"},
        MalformedCase{"NotJson", "<html>502 Bad Gateway</html>", "", "not valid JSON"},
        MalformedCase{"NullDocument", "null", "", "found null"},
        MalformedCase{"TwoDocuments", R"({}{})", "", "not valid JSON"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Talvex::Data
