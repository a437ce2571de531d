// Feature value types compare, hash and convert by id alone; a feature's reset clears only
// its run-time fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Engine/Runtime.h"
#include "configuration/FeatureInfos.h"
#include "configuration/TalvexFeature.h"

namespace Talvex::Configuration {
namespace {

// Each test gets a running engine over the fixture content plus two textures, which serve as
// distinct thumbnail addresses to fill feature values with. The runtime is declared first, so it
// is constructed before the textures and destroyed after them.
struct FeatureInfosTest : testing::Test {
    Engine::Runtime rt{Engine::RuntimeOptions{std::filesystem::path(TALVEX_FIXTURES_DIR) / "configuration" / "content"}};
    Render::Texture2D thumbA{2, 2}, thumbB{4, 4};
};

TEST_F(FeatureInfosTest, SameUidIsTheSameFeatureWhateverElseDiffers) {
    auto record = std::make_shared<Data::Data_Feature>();
    FeatureInfos a("color-c04", FeatureSetInfos("color"), record, &thumbA);
    FeatureInfos b("color-c04", FeatureSetInfos("paint"), nullptr, &thumbB);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<FeatureInfos>{}(a), std::hash<FeatureInfos>{}(b));
    // b differs from a in set, record and thumbnail, yet the container drops it as a duplicate.
    // That needs the equal hashes checked above: equal values with different hashes could both be
    // stored.
    std::unordered_set<FeatureInfos> set{a, b};
    EXPECT_EQ(set.size(), 1u);

    EXPECT_NE(a, FeatureInfos("color-C04")) << "ids compare exactly, case included";
    EXPECT_EQ(FeatureSetInfos("trim"), FeatureSetInfos("trim", std::make_shared<Data::Data_FeatureSet>()));
    EXPECT_NE(FeatureSetInfos("trim"), FeatureSetInfos("color"));
}

TEST_F(FeatureInfosTest, TextFindsTheFilledEntryAndTheValueReadsAsItsId) {
    auto record = std::make_shared<Data::Data_Feature>();
    record->uid = "color-c04";
    std::unordered_map<FeatureInfos, int> byFeature;
    byFeature.emplace(FeatureInfos("color-c04", FeatureSetInfos("color"), record, &thumbA), 4);
    byFeature.emplace(FeatureInfos("color-c05"), 5);

    // The string is converted to a FeatureInfos that has only its id, since the map's default hash
    // and equality take the key type. It still finds the filled key because neither looks at the
    // other fields.
    auto it = byFeature.find(std::string("color-c04"));
    ASSERT_NE(it, byFeature.end());
    EXPECT_EQ(it->second, 4);
    EXPECT_EQ(it->first.featureData, record) << "the stored key is the filled one";
    EXPECT_EQ(it->first.thumbnail.Get(), &thumbA);

    const std::string& text = it->first;
    EXPECT_EQ(text, "color-c04");
    EXPECT_EQ(FeatureSetInfos("trim").ToString(), "trim");
    // Copy-initialisation allows a single user-defined conversion, so the type must accept a
    // literal directly and not by way of std::string.
    const FeatureInfos fromText = "wheels-w4";
    EXPECT_EQ(fromText.uid, "wheels-w4");
    EXPECT_TRUE(fromText.featureSet.uid.empty());
    EXPECT_EQ(fromText.featureData, nullptr);
}

TEST_F(FeatureInfosTest, OrderedSetKeepsInsertionOrderAcrossItsIndexThreshold) {
    FeatureInfosSet set;
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        // 7 and 40 share no factor, so i * 7 modulo 40 gives each number from 0 to 39 once: 0, 7,
        // 14, 21, 28, 35, 2 and so on. Every Add is therefore new, and insertion order differs
        // from sorted order.
        std::string id = "acc-" + std::to_string((i * 7) % 40);
        EXPECT_TRUE(set.Add(id));
        expected.push_back(id);
    }
    EXPECT_FALSE(set.Add(FeatureInfos("acc-7"))) << "a second value of an id is not added";
    EXPECT_TRUE(set.Remove("acc-14"));
    EXPECT_FALSE(set.Remove("acc-14"));
    std::erase(expected, "acc-14");
    EXPECT_TRUE(set.Add(FeatureInfos("acc-14")));
    expected.push_back("acc-14");  // re-added at the end

    std::vector<std::string> ids;
    for (const auto& f : set) ids.push_back(f.uid);
    EXPECT_EQ(ids, expected);
    EXPECT_TRUE(set.Contains("acc-39"));
    EXPECT_FALSE(set.Contains("acc-40"));
    // acc-21 was inserted right after acc-14, so the removal moved it from fourth to third place.
    // The lookup must still find it there.
    ASSERT_NE(set.Find("acc-21"), nullptr);
    EXPECT_EQ(set.Find("acc-21")->uid, "acc-21");
}

TEST_F(FeatureInfosTest, ResetClearsRunTimeFieldsOnly) {
    TalvexFeatureSet set;
    set.FeatureSetID = "color";
    TalvexFeature other;
    TalvexFeature feature;
    feature.UID = "color-c04";
    feature.DisplayPriority = 7;
    // set and other are declared before feature, so both outlive the pointers to them.
    feature.FeatureSet = &set;
    feature.Bundle = {&other};
    feature.Dependencies = {&other};
    feature.IsExclusive = true;
    feature.IsNullValue = true;
    feature.IsPreselected = true;
    feature.isLockedFeature = true;
    feature.FeatureInfos = FeatureInfos("color-c04", FeatureSetInfos("color"), std::make_shared<Data::Data_Feature>(), &thumbA);

    feature.Reset();

    EXPECT_TRUE(feature.FeatureInfos.uid.empty());
    EXPECT_TRUE(feature.FeatureInfos.featureSet.uid.empty());
    EXPECT_EQ(feature.FeatureInfos.featureData, nullptr);
    EXPECT_EQ(feature.FeatureInfos.thumbnail.Get(), nullptr);
    EXPECT_FALSE(feature.IsPreselected);
    EXPECT_FALSE(feature.isLockedFeature);
    // From here on come the authored fields, which must survive because a reset does not reload
    // the asset.
    EXPECT_EQ(feature.UID, "color-c04");
    EXPECT_EQ(feature.DisplayPriority, 7);
    EXPECT_EQ(feature.FeatureSet.Get(), &set);
    EXPECT_EQ(feature.Bundle.size(), 1u);
    EXPECT_EQ(feature.Dependencies.size(), 1u);
    EXPECT_TRUE(feature.IsExclusive);
    EXPECT_TRUE(feature.IsNullValue);
}

}  // namespace
}  // namespace Talvex::Configuration
