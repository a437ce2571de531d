/*
 * Checks how two availabilities combine, how one is read from and written to JSON, and how a table
 * of rules turns a configuration into availabilities. The table of status pairs fixes the winners
 * of And, and the RuleCache tests expect the same winners when several entries meet on one
 * feature. Those tests share a fixture: entries go into its cache first, then Evaluate resets the
 * map, applies the configuration and returns one result. ApplyChanged is compared with that full
 * evaluation.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Engine/Serialization.h"
#include "configuration/FeatureAvailability.h"
#include "rules/RuleCache.h"

using namespace Talvex::Rules;
using S = FeatureAvailability::Status;

namespace {

FeatureAvailability A(S status, std::string reason = {}) { return FeatureAvailability{status, std::move(reason)}; }

// me is the first argument of And and other the second, so a pair and its mirror are separate
// rows: NOT_AVAILABLE and SELECTED each win when they stand first.
struct AndCase {
    S me;
    S other;
    // Which side wins.
    bool meWins;
};

// Every ordered pair of statuses. Each side carries its own reason so the winner is visible.
const AndCase kAndCases[] = {
    {S::AVAILABLE, S::AVAILABLE, false},         {S::AVAILABLE, S::NOT_AVAILABLE, false},
    {S::AVAILABLE, S::HIDDEN, false},            {S::AVAILABLE, S::SELECTED, false},
    {S::AVAILABLE, S::ALWAYS_SELECTED, false},   {S::NOT_AVAILABLE, S::AVAILABLE, true},
    {S::NOT_AVAILABLE, S::NOT_AVAILABLE, true},  {S::NOT_AVAILABLE, S::HIDDEN, false},
    {S::NOT_AVAILABLE, S::SELECTED, true},       {S::NOT_AVAILABLE, S::ALWAYS_SELECTED, false},
    {S::HIDDEN, S::AVAILABLE, true},             {S::HIDDEN, S::NOT_AVAILABLE, true},
    {S::HIDDEN, S::HIDDEN, true},                {S::HIDDEN, S::SELECTED, true},
    {S::HIDDEN, S::ALWAYS_SELECTED, true},       {S::SELECTED, S::AVAILABLE, true},
    {S::SELECTED, S::NOT_AVAILABLE, true},       {S::SELECTED, S::HIDDEN, false},
    {S::SELECTED, S::SELECTED, true},            {S::SELECTED, S::ALWAYS_SELECTED, false},
    {S::ALWAYS_SELECTED, S::AVAILABLE, true},    {S::ALWAYS_SELECTED, S::NOT_AVAILABLE, true},
    {S::ALWAYS_SELECTED, S::HIDDEN, false},      {S::ALWAYS_SELECTED, S::SELECTED, true},
    {S::ALWAYS_SELECTED, S::ALWAYS_SELECTED, true},
};

class AndTable : public ::testing::TestWithParam<AndCase> {};

// The pattern of the table: as first argument, AVAILABLE gives way even to itself, HIDDEN stays
// against everything, and ALWAYS_SELECTED gives way only to HIDDEN.
TEST_P(AndTable, WinnerKeepsItsReason) {
    const AndCase& c = GetParam();
    const FeatureAvailability me = A(c.me, "reason-me");
    const FeatureAvailability other = A(c.other, "reason-other");
    const FeatureAvailability& result = And(me, other);
    // Two equal statuses differ only by reason, so this comparison also settles ties: AVAILABLE
    // with AVAILABLE must carry reason-other, HIDDEN with HIDDEN reason-me.
    EXPECT_EQ(result, c.meWins ? me : other) << ToString(c.me) << " and " << ToString(c.other);
}

INSTANTIATE_TEST_SUITE_P(AllPairs, AndTable, ::testing::ValuesIn(kAndCases));

TEST(FeatureAvailability, DefaultIsAvailableWithoutReason) {
    EXPECT_EQ(FeatureAvailability{}, A(S::AVAILABLE));
    EXPECT_TRUE(FeatureAvailability{}.reasonId.empty());
}

TEST(FeatureAvailability, ReadsAuthoringAndCodeNames) {
    Engine::ReadContext ctx;
    for (const auto& [text, status] : std::vector<std::pair<std::string, S>>{
             {"Unique Selected", S::ALWAYS_SELECTED}, {"Not Available", S::NOT_AVAILABLE}, {"HIDDEN", S::HIDDEN}}) {
        FeatureAvailability read;
        Engine::JsonReader::Read(Engine::Json{{"status", text}, {"reasonId", "r"}}, read, ctx, "$");
        EXPECT_EQ(read, A(status, "r")) << text;
    }
    EXPECT_EQ(ctx.errors, 0);
    // Written back with the authoring name.
    Engine::WriteContext wctx;
    EXPECT_EQ(Engine::JsonWriter::Write(A(S::ALWAYS_SELECTED), wctx)["status"], "Unique Selected");
}

// The rule table on plain inputs: ids of the configuration in, availabilities out.
struct RuleCacheFixture : ::testing::Test {
    RuleCache cache;
    std::unordered_map<std::string, FeatureAvailability> availabilities;

    void SetUp() override {
        for (const char* id : {"trim-t1", "trim-t2", "wheels-w1", "wheels-w4", "color-c13", "package-p1"})
            availabilities[id] = {};
    }
    // The reference points into the shared map, so the next Evaluate overwrites what it shows;
    // copy the map to keep a result. An id that SetUp did not seed makes at() throw.
    const FeatureAvailability& Evaluate(const std::unordered_set<std::string>& configuration,
                                        const std::string& id) {
        // Keys stay and values return to AVAILABLE, so nothing from the configuration evaluated
        // before can win against the new entries.
        for (auto& [key, value] : availabilities) value = {};
        cache.Apply(configuration, availabilities);
        return availabilities.at(id);
    }
};

TEST_F(RuleCacheFixture, FirstOfNotAvailableAndSelectedStays) {
    cache.Add("wheels-w4", {"trim-t1"}, A(S::NOT_AVAILABLE, "rule-reason-trim-t4-only"));
    cache.Add("wheels-w4", {"trim-t1"}, A(S::SELECTED));
    cache.Add("wheels-w1", {"trim-t1"}, A(S::SELECTED));
    cache.Add("wheels-w1", {"trim-t1"}, A(S::NOT_AVAILABLE, "rule-reason-trim-t4-only"));
    EXPECT_EQ(Evaluate({"trim-t1"}, "wheels-w4"), A(S::NOT_AVAILABLE, "rule-reason-trim-t4-only"));
    EXPECT_EQ(Evaluate({"trim-t1"}, "wheels-w1"), A(S::SELECTED));
}

TEST_F(RuleCacheFixture, HiddenBeatsAlwaysSelectedInEitherOrder) {
    cache.Add("color-c13", {"trim-t1"}, A(S::ALWAYS_SELECTED));
    cache.Add("color-c13", {"trim-t1"}, A(S::HIDDEN));
    cache.Add("package-p1", {"trim-t1"}, A(S::HIDDEN));
    cache.Add("package-p1", {"trim-t1"}, A(S::ALWAYS_SELECTED));
    EXPECT_EQ(Evaluate({"trim-t1"}, "color-c13").status, S::HIDDEN);
    EXPECT_EQ(Evaluate({"trim-t1"}, "package-p1").status, S::HIDDEN);
}

TEST_F(RuleCacheFixture, AppliesOnlyWhenEveryConditionIsSelected) {
    cache.Add("package-p1", {"trim-t1", "wheels-w4"}, A(S::NOT_AVAILABLE, "why"));
    EXPECT_EQ(Evaluate({"trim-t1"}, "package-p1"), A(S::AVAILABLE));
    EXPECT_EQ(Evaluate({"wheels-w4"}, "package-p1"), A(S::AVAILABLE));
    EXPECT_EQ(Evaluate({"trim-t1", "wheels-w4", "color-c13"}, "package-p1"), A(S::NOT_AVAILABLE, "why"));
}

// An empty condition list would hold for every configuration, so Add must refuse it and leave no
// feature behind for Find.
TEST_F(RuleCacheFixture, RuleWithoutConditionsIsNotAdded) {
    EXPECT_FALSE(cache.Add("trim-t2", {}, A(S::HIDDEN)));
    EXPECT_EQ(cache.Find("trim-t2"), nullptr);
    EXPECT_EQ(Evaluate({}, "trim-t2"), A(S::AVAILABLE));
    EXPECT_EQ(Evaluate({"trim-t1", "trim-t2"}, "trim-t2"), A(S::AVAILABLE));
}

// Every move between any two configurations of four condition features: evaluating again only
// the features whose entries name a changed id gives what the whole table gives, with entries
// that compete in order (NOT_AVAILABLE against SELECTED) and by rank (HIDDEN over the rest).
TEST_F(RuleCacheFixture, ChangedFeaturesAloneGiveWhatTheWholeTableGives) {
    cache.Add("wheels-w4", {"trim-t1"}, A(S::NOT_AVAILABLE, "first"));
    cache.Add("wheels-w4", {"trim-t2"}, A(S::SELECTED, "second"));
    cache.Add("wheels-w4", {"trim-t1", "wheels-w1"}, A(S::HIDDEN, "third"));
    cache.Add("color-c13", {"trim-t2", "wheels-w1"}, A(S::ALWAYS_SELECTED, "both"));
    cache.Add("color-c13", {"package-p1"}, A(S::NOT_AVAILABLE, "pack"));
    cache.Add("package-p1", {"package-p1"}, A(S::ALWAYS_SELECTED));
    cache.Add("trim-t2", {"trim-t1"}, A(S::HIDDEN, "t1"));
    cache.Add("wheels-w4", {"package-p1"}, A(S::SELECTED, "late"));
    const std::vector<std::string> conditions{"trim-t1", "trim-t2", "wheels-w1", "package-p1"};
    const auto configurationOf = [&](unsigned mask) {
        std::unordered_set<std::string> configuration;
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            // Bit i stands for conditions[i]: mask 5 is binary 0101 and gives trim-t1 and
            // wheels-w1.
            if (mask & (1u << i)) configuration.insert(conditions[i]);
        }
        return configuration;
    };
    std::size_t differing = 0;
    for (unsigned from = 0; from < 16; ++from) {
        for (unsigned to = 0; to < 16; ++to) {
            Evaluate(configurationOf(from), "wheels-w4");
            const auto before = availabilities;
            std::vector<std::string> changed;
            for (std::size_t i = 0; i < conditions.size(); ++i) {
                // A bit set in from ^ to is a feature selected in just one of the two: from 1 to 6
                // gives 7, so trim-t1, trim-t2 and wheels-w1 have changed.
                if (((from ^ to) >> i) & 1u) changed.push_back(conditions[i]);
            }
            auto incremental = availabilities;
            // incremental still holds the results of from. Going from 3 to 2 drops trim-t1, and
            // wheels-w4 must turn from NOT_AVAILABLE "first" to SELECTED "second", although
            // trim-t2, the condition of that second entry, did not change. So all entries of a
            // touched feature have to count, not only those that name a changed id.
            cache.ApplyChanged(configurationOf(to), changed, incremental);
            Evaluate(configurationOf(to), "wheels-w4");
            EXPECT_EQ(incremental, availabilities) << "from " << from << " to " << to;
            if (incremental != before) ++differing;
        }
    }
    // Of the 256 moves, 16 go from a configuration to itself, so 240 at most can count. The bound
    // keeps the test from passing on moves that change nothing.
    EXPECT_GT(differing, 100u) << "most moves change some availability";
}

TEST_F(RuleCacheFixture, KeepsFirstAddedOrderAndSkipsUnknownFeatures) {
    cache.Add("trim-t2", {"trim-t1"}, A(S::HIDDEN));
    cache.Add("acc-not-loaded", {"trim-t1"}, A(S::HIDDEN));
    cache.Add("trim-t1", {"trim-t1"}, A(S::ALWAYS_SELECTED));
    cache.Add("trim-t2", {"wheels-w1"}, A(S::NOT_AVAILABLE));
    // Four calls leave three features, because the second entry for trim-t2 joins the list of the
    // first. The size is asserted before the indexing below relies on it.
    ASSERT_EQ(cache.Features().size(), 3u);
    EXPECT_EQ(cache.Features()[0].id, "trim-t2");
    EXPECT_EQ(cache.Features()[0].entries.size(), 2u);
    EXPECT_EQ(cache.Features()[2].id, "trim-t1");
    EXPECT_EQ(Evaluate({"trim-t1"}, "trim-t1").status, S::ALWAYS_SELECTED);
    EXPECT_FALSE(availabilities.contains("acc-not-loaded"));

    const auto dropped = cache.RemoveFeaturesUnless([this](const std::string& id) { return availabilities.contains(id); });
    EXPECT_EQ(dropped, std::vector<std::string>{"acc-not-loaded"});
    ASSERT_NE(cache.Find("trim-t1"), nullptr);
    // With acc-not-loaded gone, trim-t1 no longer has two features before it. Looking it up must
    // still give its own list of one entry and not the two of trim-t2.
    EXPECT_EQ(cache.Find("trim-t1")->size(), 1u);
}

}  // namespace
