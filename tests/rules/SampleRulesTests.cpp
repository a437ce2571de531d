/*
 * Plays the sample car's rules through the configurator: a locale's document starts the world, the
 * default configuration gives a known car, and single choices then move it. After these steps the
 * tests read availabilities from the rules manager, and in one case prices too. Start has to come
 * first in each test, as it loads the document that the rules and the localized reasons are
 * checked against.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ConfiguratorWorld.h"

using namespace Talvex;
using Rules::FeatureAvailability;
using S = FeatureAvailability::Status;

namespace {

// The sample car's authored rules (content/Rules) against the host's sample documents.
struct SampleRules : ::testing::Test {
    Testing::ConfiguratorWorld world{std::filesystem::path(TALVEX_CONTENT_DIR)};
    Engine::LogCapture log;  // no product framework here to show the car

    // It returns void because ASSERT_* needs that. The log is counted straight after the start, so
    // errors logged by later choices do not reach this check.
    void Start(const std::string& locale) {
        const auto document = Testing::ReadText(std::filesystem::path(TALVEX_SAMPLES_DIR) / ("data-" + locale + ".json"));
        ASSERT_TRUE(world.Start(document));
        ASSERT_EQ(log.Count(Engine::LogLevel::Error), 0u) << "the rule content reads cleanly";
    }
    FeatureAvailability At(const std::string& id) const { return world.rules->GetFeatureAvailability(id); }
    // The reason is one of the document's texts, so the panel can show it.
    bool ReasonIsInDocument(const std::string& id) const {
        std::string text;
        return world.data->TryGetLocalizedString(At(id).reasonId, text);
    }
};

TEST_F(SampleRules, TrimsRestrictWheelsPacksAndPaints) {
    Start("nb-NO");
    world.configuration->LoadDefaultConfiguration();  // trim-t1
    EXPECT_EQ(At("wheels-w4"), (FeatureAvailability{S::NOT_AVAILABLE, "rule-reason-trim-t4-only"}));
    EXPECT_TRUE(ReasonIsInDocument("wheels-w4"));
    EXPECT_EQ(At("package-premium-t3"), (FeatureAvailability{S::NOT_AVAILABLE, "rule-reason-trim-t3-only"}));
    EXPECT_TRUE(ReasonIsInDocument("package-premium-t3"));
    EXPECT_EQ(At("color-c13"), FeatureAvailability{});

    world.Select("trim-t2");
    EXPECT_EQ(At("color-c13").status, S::HIDDEN);
    EXPECT_EQ(At("color-c14").status, S::HIDDEN);
    EXPECT_EQ(At("package-premium-t2"), FeatureAvailability{});

    world.Select("trim-t4");
    // Comparing with the default value also checks that the old reason is gone, not only the
    // status.
    EXPECT_EQ(At("wheels-w4"), FeatureAvailability{});
    EXPECT_EQ(At("color-c13"), FeatureAvailability{});
}

TEST_F(SampleRules, PremiumPackIncludesFloorMatsAtNoCost) {
    Start("nb-NO");
    world.configuration->LoadDefaultConfiguration();
    world.Select("trim-t3");
    // The price before the package is the baseline: without it, a 0 later could also mean that the
    // mats never had a price.
    EXPECT_EQ(world.pricing->GetCurrentPrice("acc-floor-mat-set").price, 1990);
    world.Select("package-premium-t3");
    EXPECT_EQ(At("acc-floor-mat-set"), (FeatureAvailability{S::SELECTED, "rule-reason-included-in-package"}));
    // The test never selects the mats itself; the rule's SELECTED status has to be enough.
    EXPECT_TRUE(world.configuration->IsSelected(Configuration::FeatureInfos("acc-floor-mat-set")));
    // The document's price rule for the mats names the package.
    EXPECT_EQ(world.pricing->GetCurrentPrice("acc-floor-mat-set").price, 0);
}

TEST_F(SampleRules, TwentyInchWheelsRuleOutSnowChains) {
    Start("nb-NO");
    world.configuration->LoadDefaultConfiguration();  // wheels-w3
    EXPECT_EQ(At("acc-snow-chains"), (FeatureAvailability{S::NOT_AVAILABLE, "rule-reason-not-with-20-inch"}));
    world.Select("wheels-w1");
    EXPECT_EQ(At("acc-snow-chains"), FeatureAvailability{});
}

TEST_F(SampleRules, DanishPreselectedTrimIsFixedAndHidesTheOthers) {
    Start("da-DK");  // the document preselects trim-t3
    world.configuration->LoadDefaultConfiguration();
    EXPECT_EQ(At("trim-t3").status, S::ALWAYS_SELECTED);
    for (const char* other : {"trim-t1", "trim-t2", "trim-t4"}) EXPECT_EQ(At(other).status, S::HIDDEN) << other;
}

}  // namespace
