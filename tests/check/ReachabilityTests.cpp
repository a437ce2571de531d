// The SAT encoding against brute force: on small cars every configuration is enumerated and
// judged by the module's own rule table; dead, forced and never-together sets must be identical.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Content.h"
#include "Market.h"
#include "Reachability.h"
#include "Space.h"
#include "check/Scratch.h"

namespace {

namespace fs = std::filesystem;
using namespace Talvex::Check;
using Json = nlohmann::json;
using Talvex::Testing::Scratch;

// The answer the solver has to reproduce. When empty is true no configuration is valid, and the
// three lists stay unfilled.
struct Expected {
    bool empty = true;
    std::vector<int> dead, forced;
    std::vector<std::pair<int, int>> pairs;
};

// Walks through every subset of the features as the bits of a counter, so 12 features mean 4096
// subsets. The counter has 32 bits, which keeps n below 32, and the time doubles with each feature
// added.
Expected BruteForce(const Space& space) {
    const std::size_t n = static_cast<std::size_t>(space.n);
    // For each feature, on records that some valid configuration selects it and off that some
    // valid configuration leaves it out. Both can be set, and that is the ordinary case of a free
    // choice.
    std::vector<char> on(n, 0), off(n, 0);
    std::vector<std::vector<char>> together(n, std::vector<char>(n, 0));
    Expected e;
    std::vector<char> held(n);
    std::vector<Status> statuses;
    for (std::uint32_t bits = 0; bits < (1u << n); ++bits) {
        for (std::size_t f = 0; f < n; ++f) held[f] = (bits >> f) & 1u;
        // Valid also fills the statuses that Selected reads below, so the two calls belong
        // together and in this order for each subset.
        if (!space.Valid(held, &statuses)) continue;
        e.empty = false;
        std::vector<char> sel(n);
        for (std::size_t f = 0; f < n; ++f) {
            // Findings rest on what Selected reports for the held set and its statuses, not on the
            // raw held bit.
            sel[f] = space.Selected(held, statuses, static_cast<int>(f));
            (sel[f] ? on : off)[f] = 1;
        }
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = 0; b < n; ++b)
                if (sel[a] && sel[b]) together[a][b] = 1;
    }
    // Without a valid configuration on stays zero everywhere, and every candidate would be listed
    // as dead. The early return keeps "nothing is possible" apart from "this feature is
    // impossible".
    if (e.empty) return e;
    auto candidate = [&](std::size_t f) { return space.inSpace[f] && !space.nullValue[f]; };
    // -1 marks a feature outside the exclusive sets. The pair test below therefore asks for setOf
    // >= 0 first; otherwise two such features would compare equal and count as members of one set.
    std::vector<int> setOf(n, -1);
    for (std::size_t s = 0; s < space.exclusiveSets.size(); ++s)
        for (int f : space.exclusiveSets[s]) setOf[static_cast<std::size_t>(f)] = static_cast<int>(s);
    std::vector<std::size_t> offered;
    for (std::size_t f = 0; f < n; ++f) {
        if (!candidate(f)) continue;
        // Never selected is dead, selected and never left out is forced, and only the rest can
        // form pairs. A dead feature would otherwise pair with every other one and bury the useful
        // findings.
        if (!on[f]) e.dead.push_back(static_cast<int>(f));
        else if (!off[f]) e.forced.push_back(static_cast<int>(f));
        else if (!space.notOffered[f]) offered.push_back(f);
    }
    for (std::size_t a = 0; a < offered.size(); ++a)
        for (std::size_t b = a + 1; b < offered.size(); ++b) {
            const std::size_t fa = offered[a], fb = offered[b];
            // The rivals are looked up from both sides, so a pair counts as rivals even if only
            // one of the two lists the other.
            const auto& rivals = space.exclusiveRivals;
            const bool rival =
                std::find(rivals[fa].begin(), rivals[fa].end(), static_cast<int>(fb)) != rivals[fa].end() ||
                std::find(rivals[fb].begin(), rivals[fb].end(), static_cast<int>(fa)) != rivals[fb].end();
            // A pair is reported only when the rules keep it apart. Members of one exclusive set
            // and declared rivals exclude each other by design and would be noise. Since offered
            // ascends and b starts after a, the pairs come out already sorted, which the
            // comparison relies on.
            if (!together[fa][fb] && !(setOf[fa] >= 0 && setOf[fa] == setOf[fb]) && !rival)
                e.pairs.emplace_back(static_cast<int>(fa), static_cast<int>(fb));
        }
    return e;
}

// Runs both methods on one space and compares their findings. It returns the brute force result so
// that the caller can count which kinds of finding occurred.
Expected ExpectSameAsBruteForce(const Space& space) {
    Report report;
    // A deadline an hour away keeps time from cutting the search short; the lists could not be
    // compared if sat.complete were false.
    const auto far = std::chrono::steady_clock::now() + std::chrono::hours(1);
    const ReachabilityResult sat = CheckReachability(space, report, far, {});
    const Expected brute = BruteForce(space);
    EXPECT_TRUE(sat.complete);
    EXPECT_EQ(sat.empty, brute.empty) << report.ToText();
    // When no configuration is valid, only the empty flag is compared.
    if (brute.empty) return brute;
    // The solver's lists are sorted before comparing, so the order in which it finds things
    // doesn't matter. The brute force lists are built in ascending order and need no sorting.
    auto sorted = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(sat.dead), brute.dead) << report.ToText();
    EXPECT_EQ(sorted(sat.forced), brute.forced) << report.ToText();
    auto pairs = sat.exclusivePairs;
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, brute.pairs) << report.ToText();
    return brute;
}

// A random small car: two exclusive sets of three, a non-exclusive set with a null value, an
// exclusive feature and four others; bundles and dependencies that never loop; a dozen rules
// of every status; a document that hides, preselects and locks now and then.
void WriteRandomCar(const Scratch& dir, unsigned seed) {
    // Every choice comes from this one generator, so a seed gives the same car again with the same
    // standard library. Adding, removing or moving a draw changes all choices after it, and with
    // them the totals the test counts.
    std::mt19937 rng(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const std::vector<std::pair<std::string, std::vector<std::string>>> sets{
        {"trim", {"trim-a", "trim-b", "trim-c"}},
        {"color", {"color-a", "color-b", "color-c"}},
        {"extras", {"extra-none", "extra-solo", "extra-a", "extra-b", "extra-c", "extra-d"}}};
    auto ref = [](const std::string& path) { return Json{{"$ref", path}}; };
    auto featurePath = [](const std::string& id) { return "Configuration/Features/All/" + id; };
    // Filled set by set, so positions are fixed: 0 to 2 are trims, 3 to 5 colours, 6 is extra-none
    // and 7 to 11 are the other extras. The dependency, preselection and lock draws below count on
    // this layout.
    std::vector<std::string> all;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        Json features = Json::array();
        for (const std::string& id : sets[s].second) {
            features.push_back(ref(featurePath(id)));
            all.push_back(id);
        }
        const std::string setPath = "Configuration/FeatureSets/" + std::to_string(s) + "-" + sets[s].first;
        dir.Write(setPath + ".json", Json{{"$type", "TalvexFeatureSet"},
                                          {"FeatureSetID", sets[s].first},
                                          {"IsExclusive", s < 2},
                                          {"Features", features}}
                                         .dump());
        for (std::size_t i = 0; i < sets[s].second.size(); ++i) {
            const std::string& id = sets[s].second[i];
            Json f{{"$type", "TalvexFeature"}, {"UID", id}, {"FeatureSet", ref(setPath)}};
            if (id == "extra-none") f["IsNullValue"] = true;
            if (id == "extra-solo") f["IsExclusive"] = true;
            Json bundle = Json::array(), deps = Json::array();
            // Links only point forward in `all` order (bundles) or backward (dependencies): no loops.
            const std::size_t me = all.size() - sets[s].second.size() + i;
            // Picks a later extra. For extra-b, i is 3 and pick(2) gives 0 or 1, so the target is
            // index 4 or 5, extra-c or extra-d. The last extra has none after it, and the size
            // test keeps pick from being called with 0.
            if (s == 2 && id != "extra-none" && chance(0.3) && i + 1 < sets[s].second.size())
                bundle.push_back(ref(featurePath(sets[s].second[i + 1 + static_cast<std::size_t>(pick(static_cast<int>(sets[s].second.size() - i - 1)))])));
            // A trim bundles one of extra-a to extra-d. Extras never bundle a trim, so this link
            // can't close a loop.
            if (s == 0 && chance(0.2)) bundle.push_back(ref(featurePath("extra-" + std::string(1, static_cast<char>('a' + pick(4))))));
            // pick(me) yields a position below me, so a feature can't depend on itself, and the
            // first one has nothing to depend on. A draw of extra-none is dropped, as the null
            // value takes part in no bundle or dependency.
            if (me > 0 && id != "extra-none" && chance(0.15)) {
                const std::string& d = all[static_cast<std::size_t>(pick(static_cast<int>(me)))];
                if (d != "extra-none") deps.push_back(ref(featurePath(d)));
            }
            if (!bundle.empty()) f["Bundle"] = bundle;
            if (!deps.empty()) f["Dependencies"] = deps;
            dir.Write(featurePath(id) + ".json", f.dump());
        }
    }
    const char* statuses[] = {"Available", "Not Available", "Hidden", "Selected", "Unique Selected"};
    for (int r = 0; r < 12; ++r) {
        Json conditions = Json::array(), impacted = Json::array();
        // One or two features on each side, drawn independently. The same feature can turn up
        // twice, or as both condition and impacted feature, and both methods have to agree on such
        // rules too.
        const int nc = 1 + pick(2), ni = 1 + pick(2);
        for (int c = 0; c < nc; ++c) conditions.push_back(ref(featurePath(all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))])));
        for (int i = 0; i < ni; ++i) impacted.push_back(ref(featurePath(all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))])));
        dir.Write("Rules/rule-" + std::to_string(10 + r) + ".json",
                  Json{{"$type", "TalvexRule"},
                       {"ConditionsVariants", conditions},
                       {"ImpactedVariants", impacted},
                       {"Result", {{"status", statuses[pick(5)]}, {"reasonId", "reason"}}}}
                      .dump());
    }
    dir.Write("Data/Constants.json",
              Json{{"$type", "TalvexConstantsData"}, {"Paths", {{"FeaturesResourcesPaths", {"Configuration/Features/All"}}}}}.dump());

    Json configuration = Json::array();
    // pick(6) reaches the trims and colours only, while 7 + pick(5) reaches the extras after
    // extra-none. A preselected feature and a locked one are therefore never the same.
    const std::string preselected = chance(0.3) ? all[static_cast<std::size_t>(pick(6))] : "";
    const std::string locked = chance(0.25) ? all[static_cast<std::size_t>(7 + pick(5))] : "";
    for (const auto& [type, ids] : sets) {
        Json features = Json::array();
        for (const std::string& id : ids)
            features.push_back({{"uid", id},
                                {"hide", id != "extra-none" && chance(0.1)},
                                {"isPreselected", id == preselected},
                                {"isLockedFeature", id == locked},
                                {"displayName", {{"id", id}, {"value", id}}}});
        configuration.push_back({{"type", type}, {"features", features}});
    }
    dir.Write("market.json",
              Json{{"session", {{"user", {{"locale", "en-US"}}}}},
                   {"content", {{"configurator", {{"ui", {{"ruleReasons", {{{"id", "reason"}, {"value", "Because."}}}}}},
                                                  {"configuration", configuration}}}}}}
                  .dump());
}

TEST(CheckReachability, MatchesBruteForceOnRandomSmallCars) {
    int nonEmpty = 0, withDead = 0, withForced = 0, withPairs = 0;
    // Fixed seeds keep the run repeatable, and the trace names the seed of a failing car.
    for (unsigned seed = 1; seed <= 80; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Scratch dir;
        WriteRandomCar(dir, seed);
        Report report;
        Content content;
        ASSERT_TRUE(LoadContent(dir.Root(), report, content));
        // 3 trims, 3 colours and 6 extras. A feature file that failed to load would shrink the
        // car, and both methods could still agree on the smaller one.
        ASSERT_EQ(content.features.size(), 12u) << report.ToText();
        const Market market = CheckMarket(dir.Path("market.json"), content, report);
        ASSERT_TRUE(market.loaded);
        const Space space = BuildSpace(content, &market);
        const Expected e = ExpectSameAsBruteForce(space);
        // These counts guard the test itself: two methods that agree on cars without findings
        // would prove little, so the totals after the loop demand a minimum of each kind.
        nonEmpty += e.empty ? 0 : 1;
        withDead += e.dead.empty() ? 0 : 1;
        withForced += e.forced.empty() ? 0 : 1;
        withPairs += e.pairs.empty() ? 0 : 1;
    }
    // The cars differ enough to exercise every kind of finding.
    EXPECT_GT(nonEmpty, 40);
    EXPECT_GT(withDead, 10);
    EXPECT_GT(withForced, 10);
    EXPECT_GT(withPairs, 10);
}

TEST(CheckReachability, MatchesBruteForceOnTheFixtureCar) {
    const fs::path root = fs::path(TALVEX_FIXTURES_DIR) / "check";
    Report report;
    Content content;
    ASSERT_TRUE(LoadContent(root / "content", report, content));
    const Market market = CheckMarket((root / "market.json").string(), content, report);
    // Compared twice, with the market document and without it, because BuildSpace accepts a null
    // market and both spaces have to hold up.
    ExpectSameAsBruteForce(BuildSpace(content, &market));
    ExpectSameAsBruteForce(BuildSpace(content, nullptr));
}

}  // namespace
