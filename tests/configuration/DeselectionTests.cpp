// What a deselection leaves behind on the sample car: an accessory toggled off can be added
// again, a replaced trim or paint no longer counts as selected, and a price rule conditioned on
// the replaced trim no longer applies.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pricing/TalvexPricingManager.h"
#include "support/ConfiguratorWorld.h"

namespace Talvex {
namespace {

using Configuration::FeatureInfos;

struct SampleCar : ::testing::Test {
    Engine::LogCapture quiet;  // no product framework here to show the car
    Testing::ConfiguratorWorld world{std::filesystem::path(TALVEX_CONTENT_DIR)};

    void SetUp() override {
        ASSERT_TRUE(world.Start(Testing::ReadText(std::filesystem::path(TALVEX_SAMPLES_DIR) / "data-nb-NO.json")));
        world.configuration->LoadDefaultConfiguration();
    }
    bool Holds(const std::string& id) const {
        const auto ids = world.CurrentIds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    bool IsSelected(const std::string& id) const { return world.configuration->IsSelected(FeatureInfos(id)); }
};

TEST_F(SampleCar, AnAccessoryToggledOffCanBeAddedAgain) {
    const bool expected[] = {true, false, true, false};
    for (bool held : expected) {
        world.Select("acc-key-fob");
        EXPECT_EQ(Holds("acc-key-fob"), held);
        EXPECT_EQ(IsSelected("acc-key-fob"), held);
    }
}

TEST_F(SampleCar, AReplacedTrimOrPaintNoLongerCountsAsSelected) {
    struct Step {
        const char* select;
        const char* replaced;
    };
    const Step steps[] = {{"trim-t4", "trim-t1"}, {"trim-t3", "trim-t4"}, {"color-c02", "color-c04"}, {"color-c06", "color-c02"}};
    for (const auto& s : steps) {
        world.Select(s.select);
        EXPECT_TRUE(IsSelected(s.select)) << s.select;
        EXPECT_FALSE(IsSelected(s.replaced)) << s.replaced << " after " << s.select;
        EXPECT_FALSE(Holds(s.replaced));
    }
}

// color-c10 costs 24900 kr, and nothing with trim-t4 (the sample's price rule).
TEST_F(SampleCar, APriceRuleOfTheReplacedTrimNoLongerApplies) {
    world.Select("trim-t4");
    world.Select("color-c10");
    EXPECT_DOUBLE_EQ(world.pricing->GetCurrentPrice("color-c10").price, 0);
    const double withRule = world.pricing->GetCurrentConfigurationPrice();
    world.Select("trim-t1");
    EXPECT_DOUBLE_EQ(world.pricing->GetCurrentPrice("color-c10").price, 24900);
    world.Select("trim-t4");
    EXPECT_DOUBLE_EQ(world.pricing->GetCurrentConfigurationPrice(), withRule) << "back to the trim, back to the rule";
}

}  // namespace
}  // namespace Talvex
