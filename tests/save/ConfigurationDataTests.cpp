/*
 * Fixes the text form of a saved configuration in both directions. Writing is compared character
 * by character, so key order, spacing and escapes are part of the contract. Reading accepts
 * missing, null and unknown keys, and rejects wrong types with a reason that names the place,
 * without touching the caller's plate text.
 */
#include <gtest/gtest.h>

#include <string>

#include "save/ConfigurationData.h"

using namespace Talvex::Save;

namespace {

TEST(ConfigurationData, WritesKeysInOrderWithoutIndentation) {
    ConfigurationData data;
    data.configuration = std::vector<FeatureData>{{"trim-t1"}, {"color-c04"}};
    data.totalPrice = "642671";
    EXPECT_EQ(WriteConfigurationData(data),
              R"({"configuration":[{"id":"trim-t1"},{"id":"color-c04"}],"plateName":null,"totalPrice":"642671"})");
    data.plateName = "EL \"12\" \u00c5";
    // A cleared list is still a list and is written as [], whereas the plate left unset above
    // became null.
    data.configuration->clear();
    data.totalPrice = "12,5";
    EXPECT_EQ(WriteConfigurationData(data),
              "{\"configuration\":[],\"plateName\":\"EL \\\"12\\\" \u00c5\",\"totalPrice\":\"12,5\"}");
}

TEST(ConfigurationData, BrokenUtf8InPlateTextIsReplacedNotThrown) {
    ConfigurationData data;
    data.configuration = std::vector<FeatureData>{};
    data.plateName = std::string("AB\xff");
    // The lone byte FF is not valid UTF-8; the bytes EF BF BD in its place are the replacement
    // character U+FFFD.
    EXPECT_EQ(WriteConfigurationData(data),
              "{\"configuration\":[],\"plateName\":\"AB\xef\xbf\xbd\",\"totalPrice\":\"\"}");
}

TEST(ConfigurationData, ReadsIdsAndPlateIgnoringTheRest) {
    ConfigurationData data;
    std::string error;
    ASSERT_TRUE(ReadConfigurationData(
        R"({"totalPrice":"1","configuration":[{"id":"trim-t2","x":1},{},{"id":null}],"plateName":"AB 123","more":[]})",
        data, error))
        << error;
    ASSERT_TRUE(data.configuration.has_value());
    // Entries without a usable id keep their place, so callers have to check each id before using
    // it.
    ASSERT_EQ(data.configuration->size(), 3u);
    EXPECT_EQ((*data.configuration)[0].id, "trim-t2");
    EXPECT_FALSE((*data.configuration)[1].id.has_value());
    EXPECT_FALSE((*data.configuration)[2].id.has_value());
    EXPECT_EQ(data.plateName, "AB 123");
    EXPECT_TRUE(data.totalPrice.empty()) << "the total is never read back";
}

TEST(ConfigurationData, MissingOrNullKeysReadAsNone) {
    for (const char* json : {R"({})", R"({"configuration":null,"plateName":null})"}) {
        ConfigurationData data;
        std::string error;
        ASSERT_TRUE(ReadConfigurationData(json, data, error)) << json;
        EXPECT_FALSE(data.configuration.has_value()) << json;
        EXPECT_FALSE(data.plateName.has_value()) << json;
    }
}

struct BadCase {
    const char* json;
    const char* reason;
};

// Each reason is a fragment that the error must contain. An index counts from zero: in the list
// with ids "a" and 7 the second entry has the wrong type, hence [1]. Broken UTF-8 is refused on
// reading, although writing replaces it.
const BadCase kBad[] = {
    {"", "not valid JSON"},
    {R"({"configuration":[{"id":"trim-t1"})", "not valid JSON"},
    {"[1,2]", "expected an object"},
    {R"({"configuration":"trim-t1"})", "$.configuration: expected an array"},
    {R"({"configuration":["trim-t1"]})", "$.configuration[0]: expected an object"},
    {R"({"configuration":[{"id":"a"},{"id":7}]})", "$.configuration[1].id: expected a string"},
    {R"({"configuration":[],"plateName":{"text":"A"}})", "$.plateName: expected a string"},
    {"{\"configuration\":[{\"id\":\"\xff\"}]}", "not valid JSON"},
};

class BadDocuments : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadDocuments, RejectedWithReasonAndLeaveDataAlone) {
    ConfigurationData data;
    // Set beforehand, so a failed read that overwrote or cleared the plate would show.
    data.plateName = "kept";
    std::string error;
    EXPECT_FALSE(ReadConfigurationData(GetParam().json, data, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_EQ(data.plateName, "kept");
}

INSTANTIATE_TEST_SUITE_P(Shapes, BadDocuments, ::testing::ValuesIn(kBad));

}  // namespace
