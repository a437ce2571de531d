/*
 * Runs the rules manager on a small set of fixture rules and checks the availabilities it reports
 * as the configuration changes. Where a test needs special input, it fills in the fixture's
 * document or adds rule assets to Engine::Resources, and only then calls Start, after which the
 * compiled rules can be inspected. Load then sets a list of features at once, Select makes a
 * single choice, and At reads the outcome.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ConfiguratorWorld.h"
#include "Engine/Resources.h"
#include "rules/TalvexRule.h"

using namespace Talvex;
using Rules::FeatureAvailability;
using S = FeatureAvailability::Status;

namespace {

// The fixture's rules (tests/fixtures/pricing/content/Rules), in file order:
//   01 trim-t1 -> wheels-w4 NOT_AVAILABLE (rule-reason-trim-t4-only)   02 trim-t1 -> wheels-w4 SELECTED
//   03 trim-t1 -> acc-snow-chains SELECTED    04 trim-t1 -> acc-snow-chains NOT_AVAILABLE
//   05 trim-t2 -> color-c13 ALWAYS_SELECTED   06 trim-t2 -> color-c13 HIDDEN
//   07 no conditions -> color-c01 HIDDEN      08 trim-t4 + wheels-w3 -> color-c01 NOT_AVAILABLE
struct RulesFixture : ::testing::Test {
    Testing::ConfiguratorWorld world;
    Testing::FixtureDocument document;
    Engine::LogCapture log;  // the fixture has no product framework to show the car

    // The document is turned into JSON at this moment, so preselected and locked must be filled in
    // before the call.
    void Start() { ASSERT_TRUE(world.Start(document.Json())); }
    FeatureAvailability At(const std::string& id) const { return world.rules->GetFeatureAvailability(id); }
};

TEST_F(RulesFixture, EverythingAvailableBeforeTheFirstChange) {
    Start();
    for (auto* feature : world.configuration->GetAllFeatures()) EXPECT_EQ(At(feature->UID), FeatureAvailability{}) << feature->UID;
    // An id the manager does not know reads as AVAILABLE without a reason, not as an error.
    EXPECT_EQ(At("no-such-feature"), FeatureAvailability{});
}

// Rules 01 and 02 put NOT_AVAILABLE first, rules 03 and 04 put SELECTED first, so file order alone
// separates the two outcomes.
TEST_F(RulesFixture, FirstAppliedOfNotAvailableAndSelectedStays) {
    Start();
    world.Load({"trim-t1", "color-c04", "wheels-w3"});
    EXPECT_EQ(At("wheels-w4"), (FeatureAvailability{S::NOT_AVAILABLE, "rule-reason-trim-t4-only"}));
    EXPECT_EQ(At("acc-snow-chains"), (FeatureAvailability{S::SELECTED, ""}));
    // SELECTED counts as selected for the configuration manager.
    EXPECT_TRUE(world.configuration->IsSelected(Configuration::FeatureInfos("acc-snow-chains")));
}

// Rule 05 comes before rule 06, so HIDDEN has to win by rank here, not by being first.
TEST_F(RulesFixture, HiddenBeatsAlwaysSelected) {
    Start();
    world.Load({"trim-t2"});
    EXPECT_EQ(At("color-c13").status, S::HIDDEN);
}

TEST_F(RulesFixture, RuleWithoutConditionsNeverApplies) {
    Start();
    ASSERT_NE(world.rules->Rules().Find("color-c01"), nullptr);
    EXPECT_EQ(world.rules->Rules().Find("color-c01")->size(), 1u) << "only rule 08 is compiled";
    // None of these meets rule 08: the last has trim-t4 but wheels-w4 instead of wheels-w3. If
    // rule 07 were applied, color-c01 would be HIDDEN in all three.
    for (const std::vector<std::string>& configuration :
         {std::vector<std::string>{"trim-t1"}, {"trim-t2"}, {"trim-t4", "wheels-w4"}}) {
        world.Load(configuration);
        EXPECT_EQ(At("color-c01"), FeatureAvailability{}) << configuration.front();
    }
}

TEST_F(RulesFixture, AllConditionsMustBeSelectedAndEveryChangeRecomputes) {
    Start();
    world.Load({"trim-t4", "wheels-w3"});
    EXPECT_EQ(At("color-c01"), (FeatureAvailability{S::NOT_AVAILABLE, "rule-reason-trim-t2-only"}));
    // Taking wheels-w4 replaces wheels-w3, so rule 08 loses one of its two conditions while
    // trim-t4 stays.
    world.Select("wheels-w4");
    EXPECT_EQ(At("color-c01"), FeatureAvailability{});
    world.Select("trim-t1");
    EXPECT_EQ(At("wheels-w4").status, S::NOT_AVAILABLE);
    // One choice must both lift rule 01, whose trim is gone, and bring in rule 06.
    world.Select("trim-t2");
    EXPECT_EQ(At("wheels-w4"), FeatureAvailability{});
    EXPECT_EQ(At("color-c13").status, S::HIDDEN);
}

TEST_F(RulesFixture, PreselectedFeatureIsFixedAndHidesTheRestOfItsSet) {
    document.preselected = {"acc-charger-us"};
    Start();
    Configuration::TalvexFeature* charger = nullptr;
    ASSERT_TRUE(world.configuration->TryGetFeature("acc-charger-us", charger));
    EXPECT_TRUE(charger->IsPreselected);
    // Preselected and locked both lead to ALWAYS_SELECTED, but only preselection hides the rest of
    // the set, so the two flags must stay apart.
    EXPECT_FALSE(charger->isLockedFeature);
    world.configuration->LoadDefaultConfiguration();
    EXPECT_EQ(At("acc-charger-us").status, S::ALWAYS_SELECTED);
    EXPECT_EQ(At("acc-floor-mat-set").status, S::HIDDEN);
    EXPECT_EQ(At("acc-snow-chains").status, S::HIDDEN);
    EXPECT_EQ(At("trim-t4"), FeatureAvailability{}) << "other sets are not touched";
}

TEST_F(RulesFixture, LockedFeatureIsFixedWithoutHidingOthers) {
    document.locked = {"acc-charger-us"};
    Start();
    Configuration::TalvexFeature* charger = nullptr;
    ASSERT_TRUE(world.configuration->TryGetFeature("acc-charger-us", charger));
    EXPECT_TRUE(charger->isLockedFeature);
    world.configuration->LoadDefaultConfiguration();
    EXPECT_EQ(At("acc-charger-us").status, S::ALWAYS_SELECTED);
    EXPECT_EQ(At("acc-floor-mat-set"), FeatureAvailability{});
}

TEST_F(RulesFixture, BrokenRuleContentIsReportedAndIgnored) {
    auto* trim = Engine::Resources::Load<Configuration::TalvexFeature>("Configuration/Features/Trims/trim-t1");
    ASSERT_NE(trim, nullptr);
    auto stray = std::make_unique<Configuration::TalvexFeature>();
    stray->UID = "acc-not-loaded";
    // The unique_ptr is moved into Add and is empty afterwards, so the rule below needs the
    // pointer that Add returns. The cast gives null if the asset is of another type, which the
    // next assertion catches.
    auto* strayAsset = dynamic_cast<Configuration::TalvexFeature*>(
        Engine::Resources::Add("Elsewhere/acc-not-loaded", std::move(stray)));
    ASSERT_NE(strayAsset, nullptr);
    // A condition whose reference did not resolve: applying the rule anyway would hide trim-t1
    // in every configuration.
    auto broken = std::make_unique<Rules::TalvexRule>();
    broken->ConditionsVariants.emplace_back();
    broken->ImpactedVariants.emplace_back(trim);
    broken->Result.status = S::HIDDEN;
    // An impacted feature outside the loaded ones.
    auto strayRule = std::make_unique<Rules::TalvexRule>();
    strayRule->ConditionsVariants.emplace_back(trim);
    strayRule->ImpactedVariants.emplace_back(strayAsset);
    strayRule->Result.status = S::HIDDEN;
    Engine::Resources::Add("Rules/90-broken-condition", std::move(broken));
    Engine::Resources::Add("Rules/91-not-loaded", std::move(strayRule));

    // Both rules must be in Resources by now, since the log lines expected next have to be there
    // as soon as Start returns.
    Start();
    EXPECT_EQ(log.Count("Rules/90-broken-condition"), 1u);
    EXPECT_EQ(log.Count("'acc-not-loaded'"), 1u);
    // trim-t1 meets the condition of the stray rule, so only its impacted feature not being loaded
    // keeps it without effect.
    world.Load({"trim-t1"});
    EXPECT_EQ(At("trim-t1"), FeatureAvailability{});
    EXPECT_EQ(At("acc-not-loaded"), FeatureAvailability{});
}

// A missing condition anywhere in the list breaks the rule, not only a lone one: applied on the
// conditions that did resolve, this rule would hide color-c04 whenever trim-t1 is chosen.
TEST_F(RulesFixture, ARuleWithAMissingLaterConditionNeverApplies) {
    auto* trim = Engine::Resources::Load<Configuration::TalvexFeature>("Configuration/Features/Trims/trim-t1");
    auto* paint = Engine::Resources::Load<Configuration::TalvexFeature>("Configuration/Features/Colors/color-c04");
    ASSERT_NE(trim, nullptr);
    ASSERT_NE(paint, nullptr);
    auto rule = std::make_unique<Rules::TalvexRule>();
    rule->ConditionsVariants.emplace_back(trim);
    rule->ConditionsVariants.emplace_back();  // a reference that did not resolve
    rule->ImpactedVariants.emplace_back(paint);
    rule->Result.status = S::HIDDEN;
    Engine::Resources::Add("Rules/92-missing-second-condition", std::move(rule));

    Start();
    EXPECT_EQ(log.Count("Rules/92-missing-second-condition"), 1u) << "one line names the broken rule";
    world.Load({"trim-t1"});
    EXPECT_EQ(At("color-c04"), FeatureAvailability{}) << "the rule is not applied on its first condition alone";
    // Leaving trim-t1 and returning turns the first condition off and on by single choices, after
    // Load has tried it with a whole list.
    world.Select("trim-t2");
    world.Select("trim-t1");
    EXPECT_EQ(At("color-c04"), FeatureAvailability{});
}

}  // namespace
