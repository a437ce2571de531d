// The configuration manager on a small catalog: two trims, two colours, packages with a null
// value and a bundle, accessories with dependencies (tests/fixtures/configuration/content).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Services.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/KavraUtils.h"
#include "core/TalvexBootstrap.h"
#include "data/TalvexDataManager.h"
#include "core/TalvexViewSO.h"

namespace Talvex::Configuration {
namespace {

using Status = Rules::FeatureAvailability::Status;
using Ids = std::vector<std::string>;

// The parts of the test document that vary between tests. It is an aggregate that callers fill by
// position, as in DocumentOptions{"trim-b", {}, false}, so a new field belongs at the end, or
// those calls shift.
struct DocumentOptions {
    std::string defaultTrim;            // "" leaves the trim out of the host's defaults
    std::vector<std::string> defaultAccessories;
    bool trimAPreselected = false;      // the document's flag, read by the trim rule
};

// Builds the host document by pasting the options into a fixed JSON text. Values go in unescaped,
// so an id must hold nothing that JSON would need escaped. The text leaves out acc-mat on purpose:
// the loading test relies on the manager knowing it from the assets alone.
std::string Document(const DocumentOptions& o) {
    std::string accessories;
    // The comma goes in front of an id once the string is no longer empty, so two ids a and b give
    // "a","b" and an empty list gives an empty JSON array.
    for (const auto& id : o.defaultAccessories) accessories += (accessories.empty() ? "\"" : ",\"") + id + "\"";
    return R"({"session":{},"content":{"configurator":{"configuration":[
        {"type":"trim","displayName":{"id":"label-trim","value":"Trim"},"features":[
            {"uid":"trim-a","isPreselected":)" + std::string(o.trimAPreselected ? "true" : "false") + R"(,
             "displayName":{"id":"label-trim-a","value":"Trim A"}},
            {"uid":"trim-b"}]},
        {"type":"color","features":[{"uid":"color-red"},{"uid":"color-blue"}]},
        {"type":"packages","features":[{"uid":"package-none"},{"uid":"package-p1"},{"uid":"package-p1-sub","hide":true},
            {"uid":"package-p1-sub2","hide":true},{"uid":"package-p3"}]},
        {"type":"accessories","features":[{"uid":"acc-crossbar"},{"uid":"acc-roofbox"},{"uid":"acc-bikes"},
            {"uid":"acc-hitch"}]}],
        "defaults":{"trim":")" + o.defaultTrim + R"(","interior":"","wheels":"","color":"",
            "packages":[],"accessories":[)" + accessories + "]}}}}";
}

// Reduces a set of infos to its ids in iteration order. The expectations compare these lists with
// ==, so they check the order as well as the content.
Ids IdsOf(const FeatureInfosSet& set) {
    Ids ids;
    for (const auto& f : set) ids.push_back(f.uid);
    return ids;
}

// The rules, standing in: what the test sets, everything else AVAILABLE.
struct StandInRules : IFeatureAvailabilitySource {
    std::map<std::string, Status> availability;
    // Holds the last answer, because the interface hands out a reference and a local would be gone
    // by then. It is mutable since the query is const. The next query overwrites it, so a caller
    // must copy a status it wants to keep across two calls.
    mutable Rules::FeatureAvailability answer;
    const Rules::FeatureAvailability& GetFeatureAvailability(const std::string& id) const override {
        auto it = availability.find(id);
        answer = {it == availability.end() ? Status::AVAILABLE : it->second, {}};
        return answer;
    }
};

// Starts a configurator on the fixture content and records what the manager announces. Tests act
// through config, change the rules through availability, and read the result from changes and
// modificationEvents.
struct ConfigurationFixture : testing::Test {
    StandInRules rules;  // before the runtime, which asks for it until it is gone
    Engine::Runtime rt{Engine::RuntimeOptions{std::filesystem::path(TALVEX_FIXTURES_DIR) / "configuration" / "content"}};
    // Another name for the map inside rules, not a copy, so a status set here counts from the next
    // query on. Erasing an entry makes the feature AVAILABLE again.
    std::map<std::string, Status>& availability = rules.availability;
    // One entry for each raise of ConfigurationChanged, oldest first: the ids the event names as
    // selected, then those it names as deselected. Ids are stored instead of infos, so an entry
    // keeps its content when features are reset later.
    std::vector<std::pair<Ids, Ids>> changes;
    int modificationEvents = 0;
    Data::TalvexDataManager* data = nullptr;
    TalvexConfigurationManager* config = nullptr;

    // Starts with the plain document. Suites that need another document override this with an
    // empty body and call Start themselves, because the document has to be chosen before the
    // manager initialises.
    void SetUp() override { Start(DocumentOptions{}); }

    // Brings up the rules, the scene, the product, the data and the manager, in that order. It
    // returns void because the ASSERT macros leave a failing function with a plain return.
    void Start(const DocumentOptions& options) {
        Engine::Services::Provide<IFeatureAvailabilitySource>(rules);
        ASSERT_NE(Engine::SceneManager::LoadScene("Configurator"), nullptr);
        rt.Step(0.016f);  // the configurator spawns its product
        auto* host = Engine::CreateGameObject("host")->AddComponent<Engine::Component>();
        host->StartRoutine(KavraUtils::Init());
        data = Data::TalvexDataManager::Instance();
        config = TalvexConfigurationManager::Instance();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(config, nullptr);
        // The document must be in the data manager before InitManager runs, since the manager
        // joins the feature assets with what the document says about them.
        ASSERT_TRUE(data->InitData(Document(options)));
        // No frame is stepped between this line and the check below, so the routine has to finish
        // its initialisation within StartRoutine.
        config->StartRoutine(config->InitManager());
        ASSERT_TRUE(config->IsInitialized());
        // Subscribing after initialisation keeps start-up out of the record: a test begins with
        // changes empty and modificationEvents at 0. The event belongs to the class and not to the
        // instance, so the handler can still be called once the manager is destroyed.
        TalvexConfigurationManager::ConfigurationChanged.Add(
            Engine::EventKey::Tag(this), [this](const FeatureInfosSet& s, const FeatureInfosSet& d) {
                changes.emplace_back(IdsOf(s), IdsOf(d));
            });
        TalvexConfigurationManager::ModificationStatesChanged.Add(Engine::EventKey::Tag(this),
                                                                  [this] { ++modificationEvents; });
    }

    Ids Selected(const std::string& set) const { return IdsOf(config->GetSelectedFeatures(set)); }
    Ids All() const { return IdsOf(config->CurrentConfiguration()); }
    // Looks up a feature that the test expects to exist. EXPECT is used because ASSERT does not
    // compile in a function that returns a value; an unknown id is reported by name. The pointer
    // leads to the live feature, so tests change its flags through it.
    TalvexFeature* Feature(const std::string& id) const {
        TalvexFeature* f = nullptr;
        EXPECT_TRUE(config->TryGetFeature(id, f)) << id;
        return f;
    }
    const Views::TalvexViewSO* View(const std::string& name) const {
        return Engine::Resources::Load<Views::TalvexViewSO>("Views/" + name);
    }
};

TEST_F(ConfigurationFixture, LoadingJoinsAssetsDocumentAndFramework) {
    // For trim-a both labels come from the document, one on the set and one on the feature. The
    // feature itself must hold infos equal to those the lookup returns.
    FeatureInfos trimA;
    ASSERT_TRUE(config->TryGetFeatureInfos("trim-a", trimA));
    EXPECT_EQ(trimA.featureSet.uid, "trim");
    ASSERT_NE(trimA.featureSet.featureSetData, nullptr);
    EXPECT_EQ(trimA.featureSet.featureSetData->displayName.value, "Trim");
    ASSERT_NE(trimA.featureData, nullptr);
    EXPECT_EQ(trimA.featureData->displayName.value, "Trim A");
    EXPECT_EQ(Feature("trim-a")->FeatureInfos, trimA);

    FeatureInfos red;
    ASSERT_TRUE(config->TryGetFeatureInfos("color-red", red));
    ASSERT_NE(red.thumbnail.Get(), nullptr) << "the variant's thumbnail";
    EXPECT_GT(red.thumbnail->Width(), 0);

    FeatureInfos mat;
    ASSERT_TRUE(config->TryGetFeatureInfos("acc-mat", mat));
    ASSERT_NE(mat.featureData, nullptr);
    EXPECT_TRUE(mat.featureData->hide) << "not in the document: a hidden placeholder";

    // A failed lookup still fills in the id that was asked for but leaves featureData null, so a
    // caller can name the id and has to check the data before using it.
    FeatureInfos missing;
    EXPECT_FALSE(config->TryGetFeatureInfos("acc-nope", missing));
    EXPECT_EQ(missing.uid, "acc-nope");
    EXPECT_EQ(missing.featureData, nullptr);
    TalvexFeatureSet* set = nullptr;
    EXPECT_FALSE(config->TryGetFeatureSet("wheels", set));
    EXPECT_EQ(set, nullptr);

    // Two trims, two colours, five packages counting package-none and both bundle members, and
    // four accessories make the 13 features of the document; acc-mat makes 14.
    EXPECT_EQ(config->GetAllFeatures().size(), 14u);
    Ids steps;
    for (const auto& s : config->GetAllFeatureSetInfos()) steps.push_back(s.uid);
    EXPECT_EQ(steps, (Ids{"trim", "color", "packages", "accessories"}));
    Ids packages;
    for (const auto& f : config->GetAllFeatureInfos("packages")) packages.push_back(f.uid);
    // The document lists package-p3 last, yet here it stands before the two bundle members, so the
    // order comes from the priorities and not from the document.
    EXPECT_EQ(packages, (Ids{"package-p1", "package-p3", "package-p1-sub", "package-p1-sub2"}))
        << "highest priority first, equal priorities in authoring order, no null value";
    EXPECT_TRUE(config->IsFeatureSetExclusive("trim"));
    EXPECT_FALSE(config->IsFeatureSetExclusive("packages"));
    EXPECT_TRUE(config->IsNullValue("package-none"));
    EXPECT_EQ(config->GetFeatureSet("acc-mat")->FeatureSetID, "accessories");
    EXPECT_EQ(All(), Ids{}) << "start-up leaves the configuration empty";
}

// The document names no default trim or colour, so both come from the assets. Packages and
// accessories get nothing, and the two features arrive in a single change.
TEST_F(ConfigurationFixture, DefaultConfigurationIsShownOnTheCar) {
    config->LoadDefaultConfiguration();
    EXPECT_EQ(All(), (Ids{"trim-a", "color-red"}));
    ASSERT_EQ(changes.size(), 1u);
    auto* product = KavraUtils::CurrentProduct();
    ASSERT_NE(product, nullptr);
    EXPECT_TRUE(product->IsShown("trim-a"));
    EXPECT_TRUE(product->IsShown("color-red"));

    // Colours exclude each other, so picking blue takes red out in the same change, and the
    // product follows in both directions.
    config->SelectFeature("color-blue");
    EXPECT_EQ(Selected("color"), Ids{"color-blue"});
    EXPECT_EQ(changes.back(), (std::pair<Ids, Ids>{{"color-blue"}, {"color-red"}}));
    EXPECT_TRUE(product->IsShown("color-blue"));
    EXPECT_FALSE(product->IsShown("color-red"));
}

// In an exclusive set a second pick does not toggle the feature off. Listeners still get a change,
// with red as selected and nothing as deselected.
TEST_F(ConfigurationFixture, ReselectingTheSelectedColourKeepsItAndStillRaises) {
    config->LoadDefaultConfiguration();
    changes.clear();
    config->SelectFeature("color-red");
    EXPECT_EQ(Selected("color"), Ids{"color-red"});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (std::pair<Ids, Ids>{{"color-red"}, {}}));
}

// One way of picking an accessory twice. The two flags are tried one at a time, and either of them
// alone is enough to keep the accessory in.
struct ToggleCase {
    const char* name;
    bool preselected, locked;
    Ids afterSecondSelect;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it, a failure would print the raw bytes of the parameter. The other case types
// below have theirs for the same reason.
void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class AccessoryToggle : public ConfigurationFixture, public testing::WithParamInterface<ToggleCase> {};

// The flags are written straight to the loaded feature, after the manager is up, so they have to
// be read at the time of the pick. The second pick raises a change even when a flag keeps the
// accessory in, hence two changes in each case.
TEST_P(AccessoryToggle, SecondSelectRemovesUnlessForced) {
    Feature("acc-mat")->IsPreselected = GetParam().preselected;
    Feature("acc-mat")->isLockedFeature = GetParam().locked;
    config->SelectFeature("acc-mat");
    EXPECT_EQ(Selected("accessories"), Ids{"acc-mat"});
    config->SelectFeature("acc-mat");
    EXPECT_EQ(Selected("accessories"), GetParam().afterSecondSelect);
    EXPECT_EQ(changes.size(), 2u);
}

// The lambda turns the case's name into the test name. googletest requires these names to be
// unique within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AccessoryToggle,
                         testing::Values(ToggleCase{"Plain", false, false, {}},
                                         ToggleCase{"Preselected", true, false, {"acc-mat"}},
                                         ToggleCase{"Locked", false, true, {"acc-mat"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigurationFixture, NullValueClearsItsSetButForcedFeatures) {
    // The selection keeps the order of the list, and package-p1 puts its two bundle members right
    // behind itself.
    config->SelectFeatures({"package-p3", "package-p1"});
    EXPECT_EQ(Selected("packages"), (Ids{"package-p3", "package-p1", "package-p1-sub", "package-p1-sub2"}));

    config->SelectFeature("package-none");
    EXPECT_EQ(Selected("packages"), Ids{});
    EXPECT_EQ(changes.back().first, Ids{}) << "the null value itself is never selected";

    config->SelectFeatures({"package-p3", "package-p1"});
    // From here on package-p3 counts as forced, so clearing the set takes out package-p1 with its
    // bundle and leaves package-p3.
    Feature("package-p3")->IsPreselected = true;
    config->SelectFeature("package-none");
    EXPECT_EQ(Selected("packages"), Ids{"package-p3"});
}

TEST_F(ConfigurationFixture, BundleGoesInAndOutTogether) {
    config->SelectFeature("package-p1");
    EXPECT_EQ(Selected("packages"), (Ids{"package-p1", "package-p1-sub", "package-p1-sub2"}));
    EXPECT_TRUE(KavraUtils::CurrentProduct()->IsShown("package-p1-sub2"));
    // A second pick of the package toggles it off. The bundle members leave with it although
    // nobody picked them, and the change names all three so that listeners can drop them too.
    config->SelectFeature("package-p1");
    EXPECT_EQ(Selected("packages"), Ids{});
    EXPECT_EQ(changes.back().second, (Ids{"package-p1", "package-p1-sub", "package-p1-sub2"}));
}

// A list to load that holds both trims, and the one trim that should be left afterwards.
struct OrderCase {
    const char* name;
    Ids configuration;
    Ids trims;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class TwoTrims : public ConfigurationFixture, public testing::WithParamInterface<OrderCase> {};

// LoadConfiguration goes through the list from the back. With {trim-a, trim-b} it takes trim-b
// first, which fills the exclusive set, so trim-a is then passed over.
TEST_P(TwoTrims, TheOneConsideredFirstWins) {
    config->LoadDefaultConfiguration();
    config->LoadConfiguration({GetParam().configuration.begin(), GetParam().configuration.end()});
    EXPECT_EQ(Selected("trim"), GetParam().trims);
    EXPECT_EQ(Selected("color"), Ids{}) << "loading starts from an empty configuration";
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoTrims,
                         testing::Values(OrderCase{"LaterInListWins", {"trim-a", "trim-b"}, {"trim-b"}},
                                         OrderCase{"Reversed", {"trim-b", "trim-a"}, {"trim-a"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A default trim named by the host, the car expected from it, and how many log lines should
// mention the unknown id trim-zz.
struct DefaultCase {
    const char* name;
    std::string hostTrim;
    Ids expected;
    std::size_t skippedLines;
};
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.name; }

class DefaultConfiguration : public ConfigurationFixture, public testing::WithParamInterface<DefaultCase> {
protected:
    // Left empty so that the test body can begin its log capture first and then start with the
    // document of its case.
    void SetUp() override {}
};

TEST_P(DefaultConfiguration, HostDefaultsBeatAssetDefaults) {
    // The capture is opened before Start, so the count of trim-zz covers start-up as well as the
    // loading of the defaults.
    Engine::LogCapture log;
    Start(DocumentOptions{GetParam().hostTrim, {}, false});
    config->LoadDefaultConfiguration();
    EXPECT_EQ(All(), GetParam().expected);
    EXPECT_EQ(log.Count("trim-zz"), GetParam().skippedLines);
    // Loading defaults is not a modification by the user, so the trim step stays unmarked.
    EXPECT_FALSE(config->HasBeenModified("trim"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultConfiguration,
                         testing::Values(DefaultCase{"HostTrim", "trim-b", {"trim-b", "color-red"}, 0},
                                         DefaultCase{"NoHostTrim", "", {"trim-a", "color-red"}, 0},
                                         DefaultCase{"UnknownHostTrimSkipped", "trim-zz", {"trim-a", "color-red"}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A list with package-none and one real package, together with the flags that package-none carries
// while the list is loaded.
struct PackageNoneCase {
    const char* name;
    Ids configuration;  // the later entry is considered first
    bool noneExclusive, noneNull;
    Ids packages;
};
void PrintTo(const PackageNoneCase& c, std::ostream* os) { *os << c.name; }

class PackageNone : public ConfigurationFixture, public testing::WithParamInterface<PackageNoneCase> {};

// An exclusive package-none shuts out what is considered after it: {package-p3, package-none}
// leaves package-none alone, while the reverse order takes package-p3 first and then skips
// package-none. As a null value it is neither selected nor in the way, even when it is exclusive
// too. A package that is shut out, such as package-p1, does not leave its bundle members behind.
TEST_P(PackageNone, AgainstAPackage) {
    Feature("package-none")->IsExclusive = GetParam().noneExclusive;
    Feature("package-none")->IsNullValue = GetParam().noneNull;
    config->LoadConfiguration({GetParam().configuration.begin(), GetParam().configuration.end()});
    EXPECT_EQ(Selected("packages"), GetParam().packages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackageNone,
    testing::Values(
        PackageNoneCase{"PackageFirst", {"package-none", "package-p3"}, false, true, {"package-p3"}},
        PackageNoneCase{"NoneFirst", {"package-p3", "package-none"}, false, true, {"package-p3"}},
        PackageNoneCase{"PackageFirstNoneExclusive", {"package-none", "package-p3"}, true, false, {"package-p3"}},
        PackageNoneCase{"NoneFirstExclusiveSkipsPackage", {"package-p3", "package-none"}, true, false, {"package-none"}},
        PackageNoneCase{"NoneFirstExclusiveNullNeverBlocks", {"package-p3", "package-none"}, true, true, {"package-p3"}},
        PackageNoneCase{"BundledPackageAfterExclusiveNone", {"package-p1", "package-none"}, true, false, {"package-none"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The features the rules report as SELECTED, and the ids the change should then name as selected
// once the cross bars are taken out.
struct DependencyCase {
    const char* name;
    Ids reportedSelected;  // by the rules
    Ids eventSelected;
};
void PrintTo(const DependencyCase& c, std::ostream* os) { *os << c.name; }

class Dependencies : public ConfigurationFixture, public testing::WithParamInterface<DependencyCase> {};

TEST_P(Dependencies, DeselectingADependencyDropsItsDependants) {
    // The list is taken from the back, which is why the selection below reads in reverse.
    config->LoadConfiguration({"acc-crossbar", "acc-hitch", "acc-roofbox", "acc-bikes"});
    EXPECT_EQ(Selected("accessories"), (Ids{"acc-bikes", "acc-roofbox", "acc-hitch", "acc-crossbar"}));
    for (const auto& id : GetParam().reportedSelected) availability[id] = Status::SELECTED;

    // Roofbox and bikes both need the cross bars and go with them; the bikes also need the hitch,
    // which stays. The change names the hitch as selected only when the rules report it so, not
    // because it is in the configuration. The cross bars are not named there even if the rules
    // still call them SELECTED, since they are what was just removed.
    config->SelectFeature("acc-crossbar");
    EXPECT_EQ(Selected("accessories"), Ids{"acc-hitch"});
    EXPECT_EQ(changes.back().first, GetParam().eventSelected);
    EXPECT_EQ(changes.back().second, (Ids{"acc-crossbar", "acc-bikes", "acc-roofbox"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Dependencies,
                         testing::Values(DependencyCase{"OtherDependencySelectedByRules", {"acc-hitch"}, {"acc-hitch"}},
                                         DependencyCase{"OtherDependencyMerelyChosen", {}, {}},
                                         DependencyCase{"DeselectedOneIsNotReAdded", {"acc-crossbar", "acc-hitch"},
                                                        {"acc-hitch"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigurationFixture, RulesSelectedCountsAsSelected) {
    availability["acc-mat"] = Status::SELECTED;
    // The mat was not chosen, so this answer comes from the rules alone. A feature can therefore
    // count as selected without being in the current configuration.
    EXPECT_TRUE(config->IsSelected("acc-mat"));
    config->SelectFeature("acc-mat");
    EXPECT_EQ(changes.back().second, Ids{"acc-mat"}) << "a selected option of a non-exclusive set toggles off";
    EXPECT_FALSE(config->IsSelected("acc-crossbar"));
}

// The one question every way of picking asks. The bikes need the cross bars and the hitch: the
// pick brings both along in one change; a forbidden dependency refuses the pick, naming it; the
// feature's own status refuses it with its reason.
TEST_F(ConfigurationFixture, APickBringsWhatItNeedsOrSaysWhatStandsInTheWay) {
    using Verdict = FeaturePick::Verdict;
    // CanPickFeature works out the answer without touching the configuration. The list holds what
    // would come along and leaves out the bikes themselves.
    FeaturePick pick = config->CanPickFeature("acc-bikes");
    ASSERT_EQ(pick.verdict, Verdict::Allowed) << pick.Why();
    Ids brings;
    for (const FeatureInfos& f : pick.brings) brings.push_back(f.uid);
    EXPECT_EQ(brings, (Ids{"acc-crossbar", "acc-hitch"}));

    availability["acc-hitch"] = Status::NOT_AVAILABLE;
    const std::size_t before = changes.size();
    // PickFeature gives the same kind of answer and acts on it only when the pick is allowed. The
    // cross bars are available here, yet they must stay out too: a pick goes through as a whole or
    // not at all.
    pick = config->PickFeature("acc-bikes");
    EXPECT_EQ(pick.verdict, Verdict::NeedsRefused);
    EXPECT_EQ(pick.blocking.uid, "acc-hitch");
    EXPECT_NE(pick.Why().find("needs 'acc-hitch'"), std::string::npos) << pick.Why();
    EXPECT_EQ(changes.size(), before) << "a refused pick changes nothing";
    EXPECT_FALSE(config->IsSelected("acc-crossbar"));

    availability.erase("acc-hitch");
    const std::size_t picks = changes.size();
    ASSERT_TRUE(config->PickFeature("acc-bikes").Allowed());
    ASSERT_EQ(changes.size(), picks + 1) << "one change for the feature and what it brings";
    EXPECT_TRUE(config->IsSelected("acc-bikes"));
    EXPECT_TRUE(config->IsSelected("acc-crossbar"));
    EXPECT_TRUE(config->IsSelected("acc-hitch"));
    EXPECT_TRUE(config->CanPickFeature("acc-bikes").brings.empty()) << "nothing left to bring";

    // Here the feature's own status refuses the pick, which is a different verdict from a refused
    // dependency. An id the manager does not know has a verdict of its own as well.
    availability["acc-mat"] = Status::HIDDEN;
    pick = config->CanPickFeature("acc-mat");
    EXPECT_EQ(pick.verdict, Verdict::Refused);
    EXPECT_EQ(pick.Why(), "'acc-mat' is HIDDEN");
    EXPECT_EQ(config->CanPickFeature("acc-nope").verdict, Verdict::UnknownFeature);
}

TEST_F(ConfigurationFixture, LeavingAStepMarksItsSet) {
    config->LoadDefaultConfiguration();
    modificationEvents = 0;
    // The view being left comes first, the one being entered second. Only the set of the view
    // being left is marked, so packages stays unmarked.
    config->OnViewChanged(View("view-config-color"), View("view-config-packages"));
    EXPECT_TRUE(config->HasBeenModified("color"));
    EXPECT_FALSE(config->HasBeenModified("packages"));
    EXPECT_EQ(modificationEvents, 1);

    config->OnViewChanged(View("view-main"), View("view-config-trim"));
    EXPECT_EQ(modificationEvents, 1) << "leaving a view that is no step changes nothing";

    config->SelectFeature("color-blue");
    EXPECT_TRUE(config->HasBeenModified("color")) << "only a trim starts afresh";
    // The document does not preselect trim-b, so picking it clears the marks. The count goes from
    // 1 to 3 with this single pick.
    config->SelectFeature("trim-b");
    EXPECT_FALSE(config->HasBeenModified("color"));
    EXPECT_EQ(modificationEvents, 3) << "reset raises, and the trim rule raises once more";
}

TEST_F(ConfigurationFixture, ThePreselectedTrimKeepsTheMarks) {
    // A new document, reloaded the way the language change does it.
    ASSERT_TRUE(data->InitData(Document(DocumentOptions{"", {}, true})));
    // The reload repeats the manager's loading steps on the new document: sets, then features,
    // then dependencies. The defaults come last, as they are chosen from what those steps have
    // loaded.
    config->LoadFeatureSets();
    config->LoadFeatures();
    config->LoadDependencies();
    config->LoadDefaultConfiguration();
    EXPECT_EQ(All(), (Ids{"trim-a", "color-red"}));
    config->OnViewChanged(View("view-config-accessories"), View("view-main"));
    // trim-a is preselected in this document, so picking it leaves the mark on accessories alone.
    // trim-b is not, and picking it clears that mark.
    config->SelectFeature("trim-a");
    EXPECT_TRUE(config->HasBeenModified("accessories"));
    config->SelectFeature("trim-b");
    EXPECT_FALSE(config->HasBeenModified("accessories"));
}

TEST_F(ConfigurationFixture, UnknownIdsAreSkippedWithOneLineEach) {
    Engine::LogCapture log;
    // The unknown id stands in the list twice and is logged twice, so repeats are not merged. The
    // known id between them is still selected.
    config->SelectFeatures({"acc-nope", "acc-mat", "acc-nope"});
    EXPECT_EQ(Selected("accessories"), Ids{"acc-mat"});
    EXPECT_EQ(log.Count("acc-nope"), 2u);
}

TEST_F(ConfigurationFixture, CyclesAreReportedOnceAndTraversalsEnd) {
    Engine::LogCapture log;
    // package-p1 already bundles package-p1-sub, so pointing back closes a loop. Loading the
    // features again is what runs the check for bundle cycles.
    Feature("package-p1-sub")->Bundle = {Feature("package-p1")};
    config->LoadFeatures();
    EXPECT_EQ(log.Count("bundle cycle"), 1u);
    EXPECT_TRUE(log.Contains("package-p1-sub -> package-p1")) << "the line names the cycle";
    // Starts from an empty configuration, so the pick below adds the package instead of toggling
    // it off. Despite the loop each member turns up once.
    config->LoadEmptyConfiguration();
    config->SelectFeature("package-p1");
    EXPECT_EQ(Selected("packages"), (Ids{"package-p1", "package-p1-sub", "package-p1-sub2"}));

    // The roofbox needs the cross bars already; now they need each other. LoadDependencies is the
    // step that reports this kind of loop.
    Feature("acc-crossbar")->Dependencies = {Feature("acc-roofbox")};
    config->LoadDependencies();
    EXPECT_EQ(log.Count("dependency cycle"), 1u);
    config->SelectFeatures({"acc-crossbar", "acc-roofbox"});
    // Taking out the cross bars drops the roofbox, which leads back to the cross bars. The walk
    // must stop there, with both gone.
    config->SelectFeature("acc-crossbar");
    EXPECT_EQ(Selected("accessories"), Ids{});
}

// A restore gives a car the rules allow and that is complete, announced as one change. The
// stand-in rules give each listed feature its status whatever the configuration holds.
struct RestoreCase {
    const char* name;
    std::string hostTrim;  // the document's default trim; "" for none
    std::map<std::string, Status> statuses;
    Ids locked;  // features the document fixes
    Ids saved;
    Ids expected;  // the restored car, in any order
    Ids leftOut;   // each named in one line
};
void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class Restore : public ConfigurationFixture, public testing::WithParamInterface<RestoreCase> {
protected:
    // Left empty because each case starts with its own document from inside the test body.
    void SetUp() override {}
};

TEST_P(Restore, GivesACompleteAllowedCarInOneChange) {
    const RestoreCase& c = GetParam();
    Engine::LogCapture log;
    Start(DocumentOptions{c.hostTrim, {}, false});
    // The statuses are set after Start, so the manager comes up with everything AVAILABLE and
    // meets the refusals when the restore asks.
    for (const auto& [id, status] : c.statuses) availability[id] = status;
    for (const auto& id : c.locked) Feature(id)->isLockedFeature = true;
    config->LoadDefaultConfiguration();
    config->SelectFeature("acc-mat");  // the buyer's car before the restore is no part of it
    // Drops the changes made by the set-up above, so that the entry checked below can only come
    // from the restore.
    changes.clear();

    config->RestoreConfiguration({c.saved.begin(), c.saved.end()});

    // The order of a restored car is not part of what is promised, so both sides are sorted. The
    // list is taken by value, which leaves the caller's list as it was.
    auto sorted = [](Ids ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(sorted(All()), sorted(c.expected));
    ASSERT_EQ(changes.size(), 1u) << "one change for the whole restore";
    EXPECT_EQ(sorted(changes[0].first), sorted(c.expected)) << "the change names the whole car";
    // The quotes are part of the search text, so that package-p1 does not also match the line for
    // package-p1-sub. The total below then makes sure that nothing beyond the listed ids is
    // reported.
    for (const auto& id : c.leftOut) EXPECT_EQ(log.Count("'" + id + "' "), 1u) << id;
    EXPECT_EQ(log.Count("left out"), c.leftOut.size());
    EXPECT_FALSE(config->HasBeenModified("trim"));
}

// Unlike a pick, a restore does not fetch missing dependencies: the bikes saved without cross bars
// are left out. A dependency the rules report as SELECTED satisfies the roofbox but is not added
// to the car itself. Bundles are unfolded first, so refusing package-p1 gives three lines although
// the list names one id; refusing one member costs that member alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, Restore,
    testing::Values(
        RestoreCase{"AnAllowedCompleteCarStaysAsSaved", "", {}, {},
                    {"trim-b", "color-blue", "package-p3", "acc-crossbar", "acc-roofbox"},
                    {"trim-b", "color-blue", "package-p3", "acc-crossbar", "acc-roofbox"}, {}},
        // Exclusive sets the list leaves empty take the set's default; non-exclusive ones stay empty.
        RestoreCase{"EmptySetsTakeTheSetsDefault", "", {}, {}, {"acc-hitch"}, {"trim-a", "color-red", "acc-hitch"}, {}},
        RestoreCase{"TheDocumentsDefaultComesBeforeTheSets", "trim-b", {}, {}, {"color-blue"},
                    {"trim-b", "color-blue"}, {}},
        // trim-a, the set's default, is refused: the first the panel lists that is allowed.
        RestoreCase{"ARefusedDefaultGivesWayToTheFirstListed", "", {{"trim-a", Status::HIDDEN}}, {}, {"color-blue"},
                    {"trim-b", "color-blue"}, {}},
        RestoreCase{"ASetWithNothingAllowedStaysEmpty", "",
                    {{"trim-a", Status::NOT_AVAILABLE}, {"trim-b", Status::NOT_AVAILABLE}}, {}, {"trim-b", "color-blue"},
                    {"color-blue"}, {"trim-b"}},
        RestoreCase{"ARefusedFeatureTakesItsDependentsAlong", "", {{"acc-crossbar", Status::NOT_AVAILABLE}}, {},
                    {"trim-b", "color-blue", "acc-crossbar", "acc-roofbox", "acc-bikes", "acc-hitch"},
                    {"trim-b", "color-blue", "acc-hitch"}, {"acc-crossbar", "acc-roofbox", "acc-bikes"}},
        RestoreCase{"AMissingDependencyDropsItsDependent", "", {}, {}, {"trim-a", "color-red", "acc-bikes", "acc-hitch"},
                    {"trim-a", "color-red", "acc-hitch"}, {"acc-bikes"}},
        // A dependency the rules hold selected counts as there.
        RestoreCase{"ADependencyTheRulesSelectCounts", "", {{"acc-crossbar", Status::SELECTED}}, {},
                    {"trim-a", "color-red", "acc-roofbox"}, {"trim-a", "color-red", "acc-roofbox"}, {}},
        RestoreCase{"ARefusedPackageTakesItsBundle", "", {{"package-p1", Status::NOT_AVAILABLE}}, {},
                    {"trim-a", "color-red", "package-p1", "package-p3"}, {"trim-a", "color-red", "package-p3"},
                    {"package-p1", "package-p1-sub", "package-p1-sub2"}},
        RestoreCase{"ARefusedBundleMemberGoesAlone", "", {{"package-p1-sub", Status::HIDDEN}}, {},
                    {"trim-a", "color-red", "package-p1"}, {"trim-a", "color-red", "package-p1", "package-p1-sub2"},
                    {"package-p1-sub"}},
        // What the document fixes comes back with every change: it is never taken out.
        RestoreCase{"ALockedFeatureStays", "", {{"acc-mat", Status::NOT_AVAILABLE}}, {"acc-mat"}, {"trim-a", "color-red"},
                    {"trim-a", "color-red", "acc-mat"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigurationFixture, LoadingAConfigurationStillTakesTheListAsItIs) {
    // The tools' and tests' exact configurations: no rules consulted, no defaults added.
    availability["acc-crossbar"] = Status::NOT_AVAILABLE;
    // The refused cross bars go in all the same, and the roofbox stands before what it needs,
    // because the list is read from the back. The trim and colour sets stay empty.
    config->LoadConfiguration({"acc-crossbar", "acc-roofbox"});
    EXPECT_EQ(All(), (Ids{"acc-roofbox", "acc-crossbar"}));
}

TEST_F(ConfigurationFixture, TeardownResetsEveryLoadedFeature) {
    // Both flags are set so that the teardown has something to undo; otherwise the checks below
    // could pass without any reset.
    Feature("acc-mat")->IsPreselected = true;
    Feature("trim-b")->isLockedFeature = true;
    // The list is copied while the manager exists, since it cannot be asked afterwards. The
    // features themselves outlive it, which is why their flags must not carry over to whoever
    // loads them next.
    std::vector<TalvexFeature*> features = config->GetAllFeatures();
    // The teardown runs within this call. From here on config points to a destroyed object and
    // must not be used.
    Engine::DestroyImmediate(config->GetGameObject());
    for (TalvexFeature* f : features) {
        EXPECT_TRUE(f->FeatureInfos.uid.empty()) << f->UID;
        EXPECT_FALSE(f->IsPreselected) << f->UID;
        EXPECT_FALSE(f->isLockedFeature) << f->UID;
    }
    EXPECT_EQ(features[0]->UID, "trim-a") << "authored fields stay";
    changes.clear();
    // Raised by hand, as no manager is left to do it. The single entry shows that the test's own
    // handler survived the teardown and ran once.
    TalvexConfigurationManager::ConfigurationChanged.Raise({}, {});
    EXPECT_EQ(changes.size(), 1u) << "only the test's own handler is left";
}

TEST_F(ConfigurationFixture, StartUpAndLanguageChangeReachTheManager) {
    auto* loader = Engine::Services::Get<IDefaultConfigurationLoader>();
    // The manager offers itself to other modules as a service under several interfaces. The cast
    // gives the address of the matching base part, which may differ from the address of the
    // manager itself.
    ASSERT_EQ(loader, static_cast<IDefaultConfigurationLoader*>(config));
    loader->LoadDefaultConfiguration();
    EXPECT_EQ(All(), (Ids{"trim-a", "color-red"}));
    ASSERT_EQ(Engine::Services::Get<Data::IConfigurationReload>(), static_cast<Data::IConfigurationReload*>(config));
    auto* events = Engine::Services::Get<Data::IConfigurationEvents>();
    ASSERT_NE(events, nullptr);
    int calls = 0;
    // The address of calls serves as the key, which keeps this subscription apart from the
    // fixture's own, tagged with this. Unsubscribing needs the same key again.
    events->SubscribeConfigurationChanged(Engine::EventKey::Tag(&calls), [&calls] { ++calls; });
    config->SelectFeature("color-blue");
    EXPECT_EQ(calls, 1);
    events->UnsubscribeConfigurationChanged(Engine::EventKey::Tag(&calls));
    // This pick changes the colour once more, so the count staying at 1 shows that the handler is
    // really gone.
    config->SelectFeature("color-red");
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace Talvex::Configuration
