// The feature catalogue and the selection algorithm on a small catalogue built in code: two
// exclusive sets (trims, colours), packages with a null value and a bundle, accessories with
// dependencies. No runtime, no content folder, no product framework.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "configuration/CurrentSelection.h"
#include "configuration/FeatureCatalogue.h"
#include "configuration/SelectionAlgorithm.h"

namespace Talvex::Configuration {
namespace {

using Status = Rules::FeatureAvailability::Status;
using Ids = std::vector<std::string>;
using Index = FeatureCatalogue::Index;

// Answers with a status per id; an id absent from the map counts as AVAILABLE, so a case names
// just the ids that differ. The interface returns a reference, so the result lives in the mutable
// answer: each call overwrites it, and a reference kept from an earlier call then shows the later
// status.
struct StandInRules : IFeatureAvailabilitySource {
    std::map<std::string, Status> availability;
    mutable Rules::FeatureAvailability answer;
    const Rules::FeatureAvailability& GetFeatureAvailability(const std::string& id) const override {
        auto it = availability.find(id);
        answer = {it == availability.end() ? Status::AVAILABLE : it->second, {}};
        return answer;
    }
};

// Owns the assets a catalogue indexes; Load() builds the catalogue and an empty selection.
struct SmallCatalogue {
    // Held by pointer so that the assets stay put while the vectors grow: features, sets, Bundle
    // and Dependencies refer to one another by raw address, and BuildCar keeps references across
    // further Add calls.
    std::vector<std::unique_ptr<TalvexFeatureSet>> sets;
    std::vector<std::unique_ptr<TalvexFeature>> features;
    FeatureCatalogue catalogue;
    CurrentSelection current;

    TalvexFeatureSet& AddSet(const std::string& id, bool exclusive) {
        auto set = std::make_unique<TalvexFeatureSet>();
        set->FeatureSetID = id;
        set->IsExclusive = exclusive;
        sets.push_back(std::move(set));
        return *sets.back();
    }
    TalvexFeature& AddFeature(const std::string& id, TalvexFeatureSet& set) {
        auto feature = std::make_unique<TalvexFeature>();
        feature->UID = id;
        feature->FeatureSet = &set;
        set.Features.push_back(feature.get());
        features.push_back(std::move(feature));
        return *features.back();
    }
    // Returns the first asset with the id, in the order added, so with two trim-a features this is
    // the earlier one. An unknown id throws, so a misspelt id in a case ends the test instead of
    // passing unnoticed.
    TalvexFeature& operator[](const std::string& id) const {
        for (const auto& f : features)
            if (f->UID == id) return *f;
        throw std::out_of_range(id);
    }

    // Call once the Bundle and Dependencies links are in place, since they are resolved and their
    // cycles reported here. Sets go in before the features that point to them, dependencies after
    // the features, and the selection is reset last against the finished catalogue.
    void Load() {
        std::vector<TalvexFeatureSet*> setAssets;
        for (const auto& s : sets) setAssets.push_back(s.get());
        std::vector<TalvexFeature*> featureAssets;
        for (const auto& f : features) featureAssets.push_back(f.get());
        catalogue.LoadFeatureSets(setAssets, nullptr);
        catalogue.LoadFeatures(featureAssets, nullptr, {});
        catalogue.LoadDependencies();
        current.Reset(catalogue);
    }

    Index IndexOf(const std::string& id) const {
        const Index n = catalogue.FeatureOf(id);
        EXPECT_NE(n, FeatureCatalogue::kNone) << id;
        return n;
    }
    std::vector<Index> Indices(const Ids& ids) const {
        std::vector<Index> out;
        for (const auto& id : ids) out.push_back(IndexOf(id));
        return out;
    }
    // Keeps the order of the indices, so comparing with a list of ids checks the order of a change
    // as well as its members.
    Ids IdsOf(const std::vector<Index>& indices) const {
        Ids ids;
        for (Index n : indices) ids.push_back(catalogue[n].asset->UID);
        return ids;
    }
};

// Load order mirrors a content folder: features sorted by id within their step.
void BuildCar(SmallCatalogue& c) {
    // The order of these calls is the sets' index order: trim 0, color 1, packages 2, accessories
    // 3. IndexesWalksAndDependants checks the 2.
    auto& trim = c.AddSet("trim", true);
    auto& color = c.AddSet("color", true);
    auto& packages = c.AddSet("packages", false);
    auto& accessories = c.AddSet("accessories", false);
    c.AddFeature("trim-a", trim);
    c.AddFeature("trim-b", trim);
    c.AddFeature("color-red", color);
    c.AddFeature("color-blue", color);
    c.AddFeature("package-none", packages).IsNullValue = true;
    auto& p1 = c.AddFeature("package-p1", packages);
    auto& sub = c.AddFeature("package-p1-sub", packages);
    auto& sub2 = c.AddFeature("package-p1-sub2", packages);
    p1.Bundle = {&sub, &sub2};
    c.AddFeature("package-p3", packages);
    auto& bikes = c.AddFeature("acc-bikes", accessories);
    auto& crossbar = c.AddFeature("acc-crossbar", accessories);
    auto& hitch = c.AddFeature("acc-hitch", accessories);
    c.AddFeature("acc-mat", accessories);
    auto& roofbox = c.AddFeature("acc-roofbox", accessories);
    // acc-crossbar has two dependants and acc-hitch one, so toggling acc-crossbar off takes both
    // acc-bikes and acc-roofbox with it. The dependants are expected in load order, acc-bikes
    // first.
    bikes.Dependencies = {&crossbar, &hitch};
    roofbox.Dependencies = {&crossbar};
}

// One row of the table. Rows fill the fields by position and nearly all share the type Ids, so
// swapping or inserting a field would still compile and silently shift the meaning of the rows.
// notNull clears IsNullValue, which turns package-none into an ordinary feature; rulesSelected
// makes the rules answer SELECTED for an id whether or not it is in current.
struct SelectionCase {
    const char* name;
    Ids current;    // the configuration before the change, in selection order
    Ids requested;  // later entries are considered first
    Ids expectedSelected, expectedDeselected;
    Ids preselected = {}, locked = {}, exclusive = {}, notNull = {}, rulesSelected = {};
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of SelectionCase; without it a failure would show raw bytes.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class SelectionTable : public testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionTable, ComputesTheChange) {
    const SelectionCase& p = GetParam();
    SmallCatalogue c;
    BuildCar(c);
    c.Load();
    // The flags are set after Load, so these cases hold only if the algorithm reads them from the
    // assets when it runs; copies taken at load would miss them.
    for (const auto& id : p.preselected) c[id].IsPreselected = true;
    for (const auto& id : p.locked) c[id].isLockedFeature = true;
    for (const auto& id : p.exclusive) c[id].IsExclusive = true;
    for (const auto& id : p.notNull) c[id].IsNullValue = false;
    StandInRules rules;
    for (const auto& id : p.rulesSelected) rules.availability[id] = Status::SELECTED;
    // The order matters: NullValueClearsItsSet adds package-p3 before package-p1 and expects them
    // deselected in that order, although package-p1 loads first.
    for (Index n : c.Indices(p.current)) c.current.Add(c.catalogue, n);

    SelectionAlgorithm algorithm;
    const SelectionChange change = algorithm.Run(c.catalogue, c.current, &rules, c.Indices(p.requested));
    EXPECT_EQ(c.IdsOf(change.selected), p.expectedSelected);
    EXPECT_EQ(c.IdsOf(change.deselected), p.expectedDeselected);

    // The same algorithm object runs the next change from clean working state.
    const SelectionChange again = algorithm.Run(c.catalogue, c.current, &rules, c.Indices(p.requested));
    // Run returns the change without applying it to c.current, so the same request must give the
    // same answer. Had the first change been applied, SecondSelectRemoves would find acc-mat gone
    // and select it again.
    EXPECT_EQ(c.IdsOf(again.selected), p.expectedSelected);
    EXPECT_EQ(c.IdsOf(again.deselected), p.expectedDeselected);
}

// Requests are read from the back: in LaterRequestWins trim-b is considered first and takes the
// exclusive trim set, which leaves trim-a out. The deselected list can hold ids that were not in
// current: in ExclusiveFeatureClearsItsSet, acc-bikes and acc-roofbox are listed because they
// depend on acc-crossbar, and in RulesSelectedCountsAsSelected, acc-mat is listed because the
// rules hold it. The lambda turns each row's name into part of its test name, so names must be
// unique and without spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionTable,
    testing::Values(
        // Exclusive sets hold one feature; the one considered first (the later request) wins.
        SelectionCase{"ExclusiveSetReplacesItsChoice", {"color-red"}, {"color-blue"}, {"color-blue"}, {"color-red"}},
        SelectionCase{"ExclusiveSetReselectKeeps", {"color-red"}, {"color-red"}, {"color-red"}, {}},
        SelectionCase{"LaterRequestWins", {}, {"trim-a", "trim-b"}, {"trim-b"}, {}},
        SelectionCase{"ReversedRequestWins", {}, {"trim-b", "trim-a"}, {"trim-a"}, {}},
        SelectionCase{"SetsAreIndependent", {"trim-a"}, {"color-red"}, {"color-red"}, {}},
        // A selected option of a non-exclusive set toggles off, unless forced or held by the rules.
        SelectionCase{"SecondSelectRemoves", {"acc-mat"}, {"acc-mat"}, {}, {"acc-mat"}},
        SelectionCase{"PreselectedStays", {"acc-mat"}, {"acc-mat"}, {"acc-mat"}, {}, {"acc-mat"}},
        SelectionCase{"LockedStays", {"acc-mat"}, {"acc-mat"}, {"acc-mat"}, {}, {}, {"acc-mat"}},
        SelectionCase{"RulesSelectedCountsAsSelected", {}, {"acc-mat"}, {}, {"acc-mat"}, {}, {}, {}, {}, {"acc-mat"}},
        SelectionCase{"LockedJoinsEveryChange", {}, {"color-red"}, {"color-red", "trim-b"}, {}, {}, {"trim-b"}},
        // An exclusive feature clears its set and keeps the rest of the change out.
        SelectionCase{"ExclusiveFeatureClearsItsSet", {"acc-crossbar", "acc-hitch"}, {"acc-mat"}, {"acc-mat"},
                      {"acc-crossbar", "acc-hitch", "acc-bikes", "acc-roofbox"}, {}, {}, {"acc-mat"}},
        SelectionCase{"ExclusiveFeatureBlocksTheRest", {}, {"acc-crossbar", "acc-mat"}, {"acc-mat"}, {}, {}, {},
                      {"acc-mat"}},
        // The null value clears its set and is never selected itself.
        SelectionCase{"NullValueClearsItsSet", {"package-p3", "package-p1", "package-p1-sub", "package-p1-sub2"},
                      {"package-none"}, {}, {"package-p3", "package-p1", "package-p1-sub", "package-p1-sub2"}},
        SelectionCase{"NullValueKeepsPreselected", {"package-p3", "package-p1", "package-p1-sub", "package-p1-sub2"},
                      {"package-none"}, {"package-p3"}, {"package-p1", "package-p1-sub", "package-p1-sub2"},
                      {"package-p3"}},
        SelectionCase{"PackageBeatsNoneConsideredFirst", {}, {"package-none", "package-p3"}, {"package-p3"}, {}},
        SelectionCase{"PackageBeatsNoneConsideredLater", {}, {"package-p3", "package-none"}, {"package-p3"}, {}},
        SelectionCase{"ExclusiveNoneLosesToEarlierPackage", {}, {"package-none", "package-p3"}, {"package-p3"}, {}, {}, {},
                      {"package-none"}, {"package-none"}},
        SelectionCase{"ExclusiveNoneConsideredFirstWins", {}, {"package-p3", "package-none"}, {"package-none"}, {}, {}, {},
                      {"package-none"}, {"package-none"}},
        SelectionCase{"ExclusiveNullNoneNeverBlocks", {}, {"package-p3", "package-none"}, {"package-p3"}, {}, {}, {},
                      {"package-none"}},
        // A bundle goes in and out with its feature.
        SelectionCase{"BundleComesAlong", {}, {"package-p1"}, {"package-p1", "package-p1-sub", "package-p1-sub2"}, {}},
        SelectionCase{"BundleGoesOutTogether", {"package-p1", "package-p1-sub", "package-p1-sub2"}, {"package-p1"}, {},
                      {"package-p1", "package-p1-sub", "package-p1-sub2"}},
        SelectionCase{"BundledAfterExclusiveNoneIsKeptOut", {}, {"package-p1", "package-none"}, {"package-none"}, {}, {},
                      {}, {"package-none"}, {"package-none"}},
        // Deselecting a dependency drops its dependants; their other dependencies held by the
        // rules stay selected, the deselected one itself does not come back.
        SelectionCase{"DependantsFollowTheirDependency", {"acc-bikes", "acc-roofbox", "acc-hitch", "acc-crossbar"},
                      {"acc-crossbar"}, {}, {"acc-crossbar", "acc-bikes", "acc-roofbox"}},
        SelectionCase{"OtherDependencyHeldByRulesStays", {"acc-bikes", "acc-roofbox", "acc-hitch", "acc-crossbar"},
                      {"acc-crossbar"}, {"acc-hitch"}, {"acc-crossbar", "acc-bikes", "acc-roofbox"}, {}, {}, {}, {},
                      {"acc-hitch"}},
        SelectionCase{"DeselectedDependencyNotReAdded", {"acc-bikes", "acc-roofbox", "acc-hitch", "acc-crossbar"},
                      {"acc-crossbar"}, {"acc-hitch"}, {"acc-crossbar", "acc-bikes", "acc-roofbox"}, {}, {}, {}, {},
                      {"acc-crossbar", "acc-hitch"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A null rules source is accepted. The request mixes both directions: acc-mat is held, so it
// toggles off, while acc-hitch is not, so it goes in.
TEST(SelectionAlgorithm, WithoutRulesEveryFeatureIsAvailable) {
    SmallCatalogue c;
    BuildCar(c);
    c.Load();
    c.current.Add(c.catalogue, c.IndexOf("acc-mat"));
    SelectionAlgorithm algorithm;
    const SelectionChange change = algorithm.Run(c.catalogue, c.current, nullptr, c.Indices({"acc-mat", "acc-hitch"}));
    EXPECT_EQ(c.IdsOf(change.selected), Ids{"acc-hitch"});
    EXPECT_EQ(c.IdsOf(change.deselected), Ids{"acc-mat"});
}

TEST(SelectionAlgorithm, CyclesEndAndAreReportedOnceAtLoad) {
    Engine::LogCapture log;
    SmallCatalogue c;
    BuildCar(c);
    // Both cycles are closed before Load, which is where they are found: package-p1 bundles
    // package-p1-sub, which now bundles package-p1, and acc-roofbox and acc-crossbar depend on
    // each other.
    c["package-p1-sub"].Bundle = {&c["package-p1"]};
    c["acc-crossbar"].Dependencies = {&c["acc-roofbox"]};
    c.Load();
    EXPECT_EQ(log.Count("bundle cycle"), 1u);
    EXPECT_TRUE(log.Contains("package-p1-sub -> package-p1"));
    EXPECT_EQ(log.Count("dependency cycle"), 1u);

    SelectionAlgorithm algorithm;
    SelectionChange change = algorithm.Run(c.catalogue, c.current, nullptr, c.Indices({"package-p1"}));
    EXPECT_EQ(c.IdsOf(change.selected), (Ids{"package-p1", "package-p1-sub", "package-p1-sub2"}));

    // The package change above was not applied, so the selection holds just these two accessories.
    // Toggling acc-crossbar off reaches acc-bikes and acc-roofbox; acc-roofbox leads back to
    // acc-crossbar, which is already listed and is not added again. acc-bikes appears though it
    // was not selected.
    for (Index n : c.Indices({"acc-crossbar", "acc-roofbox"})) c.current.Add(c.catalogue, n);
    change = algorithm.Run(c.catalogue, c.current, nullptr, c.Indices({"acc-crossbar"}));
    EXPECT_EQ(c.IdsOf(change.selected), Ids{});
    EXPECT_EQ(c.IdsOf(change.deselected), (Ids{"acc-crossbar", "acc-bikes", "acc-roofbox"}));
}

TEST(FeatureCatalogue, IndexesWalksAndDependants) {
    Engine::LogCapture log;
    SmallCatalogue c;
    BuildCar(c);
    // A second asset with a known id, and references to a feature the catalogue never loads.
    auto& duplicate = c.AddFeature("trim-a", *c.sets[0]);
    duplicate.DisplayPriority = 99;
    TalvexFeature stray;
    stray.UID = "acc-stray";
    // The stray feature is referenced but not added to c, so Load cannot resolve it: the
    // dependency is dropped with a log line rather than kept as kNone.
    c["acc-mat"].Dependencies = {&stray};
    c["package-p3"].Bundle = {&stray};
    c.Load();

    // BuildCar adds 14 features; the second trim-a is a fifteenth asset but gets no entry of its
    // own.
    EXPECT_EQ(c.catalogue.Features().size(), 14u);
    EXPECT_EQ(c.catalogue[c.IndexOf("trim-a")].asset, &c["trim-a"]) << "the first one of an id wins";
    EXPECT_EQ(c.catalogue.FeatureOf("acc-stray"), FeatureCatalogue::kNone);
    EXPECT_EQ(c.catalogue.SetOf("packages"), 2u);
    // A walk starts with the feature itself, followed by its bundle in order.
    EXPECT_EQ(c.IdsOf(c.catalogue[c.IndexOf("package-p1")].walk),
              (Ids{"package-p1", "package-p1-sub", "package-p1-sub2"}));
    EXPECT_EQ(c.IdsOf(c.catalogue[c.IndexOf("acc-crossbar")].dependents), (Ids{"acc-bikes", "acc-roofbox"}));
    EXPECT_EQ(c.IdsOf(c.catalogue[c.IndexOf("acc-mat")].dependencies), Ids{});
    EXPECT_EQ(log.Count("acc-stray"), 2u) << "one line for the bundle, one for the dependency";

    const FeatureInfos& infos = c["color-red"].FeatureInfos;
    EXPECT_EQ(infos.featureSet.uid, "color");
    ASSERT_NE(infos.featureData, nullptr);
    EXPECT_TRUE(infos.featureData->hide) << "without a document: a hidden placeholder";
}

// A reload can give features new indices, while the selection has to survive by id. LoadFeatures
// comes first and Relink second: until Relink runs, the selection's indices belong to the old
// load.
TEST(CurrentSelection, KeepsItsSelectionAcrossAFeatureReload) {
    SmallCatalogue c;
    BuildCar(c);
    c.Load();
    c.current.Add(c.catalogue, c.IndexOf("color-blue"));
    c.current.Add(c.catalogue, c.IndexOf("trim-b"));
    EXPECT_EQ(c.current.All(), (FeatureInfosSet{"trim-b", "color-blue"})) << "sets in configuration order";

    // Reloaded in another order: the kept ids link to the new indices.
    std::vector<TalvexFeature*> reversed;
    // Reversal moves color-blue from fourth of 14 to eleventh; the fourth place then holds
    // acc-crossbar, so a position kept from before would mean another feature.
    for (auto it = c.features.rbegin(); it != c.features.rend(); ++it) reversed.push_back(it->get());
    c.catalogue.LoadFeatures(reversed, nullptr, {});
    c.current.Relink(c.catalogue);
    EXPECT_TRUE(c.current.Contains(c.IndexOf("color-blue")));
    EXPECT_FALSE(c.current.Contains(c.IndexOf("color-red")));
    // Asserted because the next line dereferences the pointer; Find returns null for an id such as
    // wheels, which is no set here.
    ASSERT_NE(c.current.Find("color"), nullptr);
    EXPECT_EQ(c.current.Find("color")->size(), 1u);
    EXPECT_EQ(c.current.Find("wheels"), nullptr);

    c.current.Clear();
    EXPECT_FALSE(c.current.Contains(c.IndexOf("color-blue")));
    EXPECT_TRUE(c.current.All().empty());
}

}  // namespace
}  // namespace Talvex::Configuration
