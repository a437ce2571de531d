// The data manager: caches and lookups, flags, failures, queued callbacks and the language change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "core/TalvexBootstrap.h"
#include "Engine/Services.h"
#include "data/TalvexDataManager.h"
#include "data/TalvexDataProvider.h"
#include "core/TalvexViewSO.h"

namespace Talvex::Data {
namespace {

// A document with `session` and `configurator`; a configurator without feature sets gets one
// trim set, since a document with nothing to configure is rejected.
std::string Document(const std::string& session, std::string configurator) {
    // This is a bare key and value without outer braces, so it can be wrapped as a whole object or
    // spliced into an existing one.
    const std::string oneSet = R"("configuration":[{"type":"trim","features":[{"uid":"trim-t1"}]}])";
    // An empty text and "{}" are replaced outright, because splicing into "{}" would leave a
    // trailing comma. Otherwise the set goes in right after the opening brace: {"defaults":null}
    // becomes {"configuration":[...],"defaults":null}. A text that already holds the key is used
    // as it stands.
    if (configurator.empty() || configurator == "{}") configurator = "{" + oneSet + "}";
    else if (configurator.find("\"configuration\"") == std::string::npos) configurator.insert(1, oneSet + ",");
    // Both parts are pasted in as raw JSON without escaping, so a caller can also build a
    // deliberately wrong document. An empty session becomes an empty object.
    return R"({"session":)" + (session.empty() ? std::string("{}") : session) +
           R"(,"content":{"configurator":)" + configurator + "}}";
}

// Gives a test its own runtime and a fresh data manager with no document loaded yet. The runtime
// is a member, so it exists before SetUp creates the game object.
struct DataManagerFixture : testing::Test {
    Engine::Runtime rt{Engine::RuntimeOptions{std::filesystem::path(TALVEX_FIXTURES_DIR) / "data" / "content"}};
    TalvexDataManager* manager = nullptr;

    void SetUp() override {
        // The game object holds the component, so this raw pointer must not be deleted here and
        // dangles once that object is destroyed. The manager is reachable through Instance() as
        // soon as it is added, without stepping a frame.
        manager = Engine::CreateGameObject("Managers")->AddComponent<TalvexDataManager>();
        ASSERT_EQ(TalvexDataManager::Instance(), manager);
    }

    // A failed ASSERT in a helper returns from the helper alone. The calling test carries on with
    // whatever document was loaded before, so look at this failure first when several are
    // reported.
    void Load(const std::string& json) { ASSERT_TRUE(manager->InitData(json)); }
};

// Both sets have the type "trim" and both list trim-t1, so one document covers a repeated set and
// a repeated feature.
TEST_F(DataManagerFixture, FeatureSetsAndFeaturesFirstOccurrenceWins) {
    Load(Document("", R"({"configuration":[
        {"type":"trim","displayName":{"id":"label-config-trim","value":"first"},
         "features":[{"uid":"trim-t1","isPreselected":true},{"uid":"trim-t2"}]},
        {"type":"trim","displayName":{"id":"label-config-trim-2","value":"second"},
         "features":[{"uid":"trim-t1","isLockedFeature":true},{"uid":"trim-t3","hide":true}]}]})"));
    std::shared_ptr<const Data_FeatureSet> set;
    ASSERT_TRUE(manager->TryGetFeatureSetData("trim", set));
    EXPECT_EQ(set->displayName.value, "first");

    std::shared_ptr<const Data_Feature> feature;
    ASSERT_TRUE(manager->TryGetFeatureData("trim-t1", feature));
    EXPECT_TRUE(feature->isPreselected);
    // The two trim-t1 records are not merged: the lock flag from the second one is lost, and the
    // preselection from the first one stays.
    EXPECT_FALSE(feature->isLockedFeature) << "the first set's record wins";
    // Losing the set lookup to the first "trim" does not drop the second set's features. The two
    // caches are filled independently.
    ASSERT_TRUE(manager->TryGetFeatureData("trim-t3", feature)) << "the second set's features are cached too";
    EXPECT_TRUE(feature->hide);

    EXPECT_FALSE(manager->TryGetFeatureSetData("TRIM", set)) << "keys compare by exact text";
    // The pointer held the first set from the earlier hit, so a miss clears the output instead of
    // leaving the old value in it.
    EXPECT_EQ(set, nullptr);
    EXPECT_FALSE(manager->TryGetFeatureData("trim-t9", feature));
    // A missed feature differs from a missed set: the caller gets a record it can read without a
    // null check.
    ASSERT_NE(feature, nullptr);
    EXPECT_TRUE(feature->hide) << "a miss gives a hidden placeholder";
    // trim-t3, still in the variable from the last hit, is hidden as well. The empty uid is what
    // tells the placeholder from that stale record.
    EXPECT_TRUE(feature->uid.empty());
}

// One configurator text and the list it must give. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct DefaultsCase {
    const char* name;
    const char* configurator;
    std::vector<std::string> expected;
};

class DefaultConfiguration : public DataManagerFixture, public testing::WithParamInterface<DefaultsCase> {};

TEST_P(DefaultConfiguration, BuildsTheDefaultList) {
    Load(Document("", GetParam().configurator));
    // The vectors are compared element by element, so the order of the defaults counts as well as
    // their presence.
    EXPECT_EQ(manager->_DefualtfeatureDictionary, GetParam().expected);
}

// An absent or null block gives a fixed list of four. A block gives trim, interior, wheels and
// color, then accessories, then packages; the second acc-crossbar is dropped and the first keeps
// its place. If either the accessories or the packages list is missing, the result is empty, while
// an empty list is accepted. The ids need not occur in the feature sets: the document here
// configures trim-t1 alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultConfiguration,
    testing::Values(
        DefaultsCase{"Absent", "{}", {"trim-t4", "interior-eco-i1", "wheels-w4", "color-c04"}},
        DefaultsCase{"Null", R"({"defaults":null})", {"trim-t4", "interior-eco-i1", "wheels-w4", "color-c04"}},
        DefaultsCase{"AccessoriesOnly",
                     R"({"defaults":{"trim":"trim-t2","interior":"interior-eco-fabric","wheels":"wheels-w1",
                         "color":"color-c01","packages":[],"accessories":["acc-charger-us"]}})",
                     {"trim-t2", "interior-eco-fabric", "wheels-w1", "color-c01", "acc-charger-us"}},
        DefaultsCase{"AccessoriesBeforePackagesWithoutDuplicates",
                     R"({"defaults":{"trim":"trim-t1","interior":"interior-eco-leather","wheels":"wheels-w3",
                         "color":"color-c04","packages":["package-winter","package-p1"],
                         "accessories":["acc-crossbar","acc-roofbox","acc-crossbar"]}})",
                     {"trim-t1", "interior-eco-leather", "wheels-w3", "color-c04", "acc-crossbar", "acc-roofbox",
                      "package-winter", "package-p1"}},
        DefaultsCase{"WithoutAccessories",
                     R"({"defaults":{"trim":"trim-t1","interior":"interior-eco-leather","wheels":"wheels-w3",
                         "color":"color-c04","packages":["package-p1"]}})",
                     {}},
        DefaultsCase{"WithoutPackages",
                     R"({"defaults":{"trim":"trim-t1","interior":"interior-eco-leather","wheels":"wheels-w3",
                         "color":"color-c04","accessories":[]}})",
                     {}}),
    [](const testing::TestParamInfo<DefaultsCase>& info) { return std::string(info.param.name); });

// A price text together with the locale that decides how its separators are read.
struct PriceCase {
    const char* name;
    const char* locale;
    const char* price;
    double expected;
    bool logged = false;  // not an amount: one error line naming the feature
};

class FeaturePrices : public DataManagerFixture, public testing::WithParamInterface<PriceCase> {};

TEST_P(FeaturePrices, ParsesWithTheDocumentCulture) {
    const PriceCase& c = GetParam();
    // The locale travels in the same document as the price, so the manager must know it before it
    // parses amounts. No feature set contains "f", which shows that prices are kept without
    // checking that the feature exists.
    Load(Document(std::string(R"({"user":{"locale":")") + c.locale + R"("},"prices":{"featurePrices":[
        {"uid":"f","price":")" + c.price + R"("}]}})", ""));
    FeaturePrice price;
    ASSERT_TRUE(manager->TryGetFeaturePrice("f", price));
    EXPECT_DOUBLE_EQ(price.defaultPrice, c.expected);
}

// Texts that are no finite amount, or one so large that a total of it could not be written in
// the plain number format the host reads.
class PricesThatAreNoAmount : public DataManagerFixture, public testing::WithParamInterface<PriceCase> {};

TEST_P(PricesThatAreNoAmount, AreLoggedWithTheirFeatureAndCountAsMissing) {
    const PriceCase& c = GetParam();
    // Prices are parsed while the document loads, so the capture has to be in place before Load.
    Engine::LogCapture log;
    // The same bad text serves as the default price and as the price of the trim-t2 rule. The
    // trim-t3 rule is valid, so the test can tell a dropped rule from a dropped list.
    Load(Document(std::string(R"({"user":{"locale":")") + c.locale + R"("},"prices":{"featurePrices":[
        {"uid":"wheels-w3","price":")" + c.price + R"(","rules":[{"uid":"trim-t2","price":")" + c.price +
                      R"("},{"uid":"trim-t3","price":"9900"}]}]}})", ""));
    FeaturePrice price;
    // The lookup still succeeds with a bad default price: the entry stays, with zero as its
    // amount. A true result therefore does not prove that the document held a usable price.
    ASSERT_TRUE(manager->TryGetFeaturePrice("wheels-w3", price));
    EXPECT_EQ(price.defaultPrice, 0);
    ASSERT_EQ(price.rules.size(), 1u) << "the rule with the bad price is left out";
    EXPECT_EQ(price.rules[0].featureID, "trim-t3");
    // One line is for the default price and one for the trim-t2 rule. The document itself is still
    // accepted.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
    // The rule's line names the feature that owns it as well as the rule, so wheels-w3 appears in
    // both lines and trim-t2 in one. The quotes in the search text keep longer ids from matching.
    EXPECT_EQ(log.Count("'wheels-w3'"), 2u);
    EXPECT_EQ(log.Count("'trim-t2'"), 1u);
}

// The cases hold plain character pointers into this string and the next, so both need static
// storage to stay valid while the tests run.
const std::string kDigits29 = "125000000376186650000000000000";
// Three hundred nines still fit in a double, at about 1e300. This text is refused for its size and
// not because parsing overflows.
const std::string kDigits300 = std::string(300, '9');

// 1e309 is beyond the range of a double, whereas 1e308 is finite and still refused. "12abc" shows
// that a leading number is not enough: the whole text has to be an amount.
INSTANTIATE_TEST_SUITE_P(
    Cases, PricesThatAreNoAmount,
    testing::Values(PriceCase{"NaN", "en-US", "NaN", 0}, PriceCase{"Infinity", "en-US", "Infinity", 0},
                    PriceCase{"Overflow", "en-US", "1e309", 0}, PriceCase{"Exponent", "en-US", "1e308", 0},
                    PriceCase{"TrailingLetters", "nb-NO", "12abc", 0}, PriceCase{"Empty", "nb-NO", "", 0},
                    PriceCase{"TwentyNineDigits", "nb-NO", kDigits29.c_str(), 0},
                    PriceCase{"ThreeHundredDigits", "nb-NO", kDigits300.c_str(), 0}),
    [](const testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

// Group separators are dropped and the culture picks the decimal sign. For nb-NO "12 900,50" loses
// its space and the comma becomes the decimal point, giving 12900.5; for da-DK the dot in "12.900"
// is a group sign, giving 12900. Group sizes are not checked, so "12,5" in en-US is 125. The
// amount 1e12 is still accepted.
INSTANTIATE_TEST_SUITE_P(Cases, FeaturePrices,
                         testing::Values(PriceCase{"Digits", "nb-NO", "12900", 12900},
                                         PriceCase{"CurrencySymbol", "nb-NO", "kr 12 900", 12900},
                                         PriceCase{"LargestAmount", "en-US", "1000000000000", 1e12},
                                         PriceCase{"NorwegianGroupsAndDecimals", "nb-NO", "12 900,50", 12900.5},
                                         PriceCase{"DanishGroups", "da-DK", "12.900", 12900},
                                         PriceCase{"AmericanGroupsAndDecimals", "en-US", "1,250.75", 1250.75},
                                         PriceCase{"CommaIsNotADecimalInEnglish", "en-US", "12,5", 125}),
                         [](const testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST_F(DataManagerFixture, PriceRulesThatDoNotParseAreDroppedAndTheFirstEntryWins) {
    Engine::LogCapture log;
    // The rules cover an empty text, a real zero, letters and a normal amount. The second
    // wheels-w3 entry, priced 1, must lose to the first.
    Load(Document(R"({"user":{"locale":"nb-NO"},"prices":{"featurePrices":[
        {"uid":"wheels-w3","price":"19900","rules":[{"uid":"trim-t1","price":""},{"uid":"trim-t4","price":"0"},
                                                    {"uid":"trim-t2","price":"abc"},{"uid":"trim-t3","price":"9900"}]},
        {"uid":"wheels-w3","price":"1"}]}})",
                  ""));
    FeaturePrice price;
    ASSERT_TRUE(manager->TryGetFeaturePrice("wheels-w3", price));
    EXPECT_DOUBLE_EQ(price.defaultPrice, 19900);
    ASSERT_EQ(price.rules.size(), 2u);
    // "0" is a valid price and must not be confused with a missing one. The rules that remain keep
    // their document order, trim-t4 before trim-t3.
    EXPECT_EQ(price.rules[0].featureID, "trim-t4");
    EXPECT_DOUBLE_EQ(price.rules[0].price, 0);
    EXPECT_EQ(price.rules[1].featureID, "trim-t3");
    EXPECT_DOUBLE_EQ(price.rules[1].price, 9900);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u) << "one line per rule left out";

    // The value is changed so that a miss that left the output alone would show. The two rules
    // from the earlier hit are still in the record too, and the miss has to clear both.
    price.defaultPrice = 5;
    EXPECT_FALSE(manager->TryGetFeaturePrice("wheels-w9", price));
    EXPECT_DOUBLE_EQ(price.defaultPrice, 0);
    EXPECT_TRUE(price.rules.empty());
}

TEST_F(DataManagerFixture, LabelsAreCollectedInDocumentOrderFirstWins) {
    // The id "shared" occurs in a feature set, an interaction and a UI list, and rule-reason-x
    // occurs in two UI lists. Each copy has its own text, so the value returned tells which source
    // won.
    Load(Document("", R"({
        "configuration":[{"type":"trim","displayName":{"id":"shared","value":"from set"},
            "features":[{"uid":"trim-t1","displayName":{"id":"trim-t1","value":"Long Range Dual Motor"},
                         "buttonLabel":{"id":"only-button","value":"Velg"}}]}],
        "interactions":[{"display":{"id":"interaction-screen-display","value":"Skjerm"},
                         "prompt":{"id":"shared","value":"from interaction"}}],
        "ui":{"toggleHotspots":[{"id":"shared","value":"from toggleHotspots"}],
              "ruleReasons":[{"id":"rule-reason-x","value":"Ikke tilgjengelig"}],
              "prompts":[{"id":"rule-reason-x","value":"later"}]}})"));
    std::string text;
    EXPECT_TRUE(manager->TryGetLocalizedString("shared", text));
    // The configuration key stands first in the text and still loses, so precedence follows the
    // order in which the manager collects labels and not the order of the JSON keys.
    EXPECT_EQ(text, "from toggleHotspots") << "UI lists come before interactions and feature sets";
    EXPECT_TRUE(manager->TryGetLocalizedString("rule-reason-x", text));
    // Within the UI block, the ruleReasons list is collected before the prompts list.
    EXPECT_EQ(text, "Ikke tilgjengelig");
    EXPECT_TRUE(manager->TryGetLocalizedString("interaction-screen-display", text));
    EXPECT_EQ(text, "Skjerm");
    EXPECT_TRUE(manager->TryGetLocalizedString("only-button", text));
    EXPECT_EQ(text, "Velg");
    EXPECT_TRUE(manager->TryGetLocalizedString("trim-t1", text));
    EXPECT_EQ(text, "Long Range Dual Motor");

    EXPECT_FALSE(manager->TryGetLocalizedString("label-monthly-price", text));
    // A miss returns false but writes the id itself as the text, so a caller that ignores the
    // result shows the key instead of a blank.
    EXPECT_EQ(text, "label-monthly-price");
}

TEST_F(DataManagerFixture, ContentBlocksInDocumentOrderFirstWins) {
    // The second "b" has no elements. Had it replaced the first, the element count below would be
    // 0 instead of 1.
    Load(Document("", R"({"contents":[
        {"contentId":"b","elements":[{"type":"h1","value":"B"}]},
        {"contentId":"a","elements":[{"type":"p","value":"A"}]},
        {"contentId":"b","elements":[]}]})"));
    const auto all = manager->GetAllContents();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->contentId, "b");
    EXPECT_EQ(all[0]->elements.size(), 1u);
    EXPECT_EQ(all[1]->contentId, "a");
    std::shared_ptr<const Data_Content> content;
    EXPECT_TRUE(manager->TryGetContent("a", content));
    // The lookup and the full list hand out the same record, not equal copies, so this compares
    // pointers.
    EXPECT_EQ(content, all[1]);
    EXPECT_FALSE(manager->TryGetContent("c", content));
    EXPECT_EQ(content, nullptr);
}

// A session text and the five answers expected from it, in the order in which the test reads them.
struct FlagsCase {
    const char* name;
    const char* session;
    bool hideMonthly, hideTotal, tutorial, link, order;
};

class SessionFlags : public DataManagerFixture, public testing::WithParamInterface<FlagsCase> {};

TEST_P(SessionFlags, FollowTheExactTexts) {
    const FlagsCase& c = GetParam();
    Load(Document(c.session, ""));
    EXPECT_EQ(manager->IsHideMonthlyPrice(), c.hideMonthly);
    EXPECT_EQ(manager->IsHideTotalPrice(), c.hideTotal);
    EXPECT_EQ(manager->DoShowTutorial(), c.tutorial);
    EXPECT_EQ(manager->showMonthlyPaymentAsLink(), c.link);
    EXPECT_EQ(manager->isOrderFlow(), c.order);
}

// The two hide flags are JSON strings and count as set for the exact text "true"; "True" and
// "TRUE" leave them off. The tutorial and link flags are real booleans. The flow must be exactly
// "ORDER". Absent values give false throughout.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionFlags,
    testing::Values(
        FlagsCase{"Empty", "{}", false, false, false, false, false},
        FlagsCase{"Exact",
                  R"({"user":{"flow":"ORDER","doShowTutorial":true},
                      "prices":{"hideMonthlyPrice":"true","hideTotalPrice":"true","showMonthlyPaymentAsLink":true}})",
                  true, true, true, true, true},
        FlagsCase{"OtherCase", R"({"user":{"flow":"Order"},"prices":{"hideMonthlyPrice":"True","hideTotalPrice":"TRUE"}})",
                  false, false, false, false, false}),
    [](const testing::TestParamInfo<FlagsCase>& info) { return std::string(info.param.name); });

TEST_F(DataManagerFixture, ThemeAndLocaleComeFromTheSession) {
    EXPECT_EQ(manager->GetLocale(), "") << "nothing before the first document";
    Load(Document(R"({"themeId":"dark-theme","user":{"locale":"sv-SE"}})", ""));
    EXPECT_EQ(manager->GetThemeId(), "dark-theme");
    EXPECT_EQ(manager->GetLocale(), "sv-SE");
}

TEST_F(DataManagerFixture, ARejectedDocumentLogsOneLineAndKeepsTheLastGoodOne) {
    Engine::LogCapture log;
    // A text where a boolean belongs rejects the whole document. Nothing has been loaded before,
    // so the manager must stay in its unloaded state with a null Data.
    EXPECT_FALSE(manager->InitData(R"({"session":{"user":{"doShowTutorial":"yes"}}})"));
    EXPECT_FALSE(manager->IsLoaded);
    EXPECT_EQ(manager->Data, nullptr);
    ASSERT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    // The log line gives the path of the offending value, which lets the sender of the document
    // find it.
    EXPECT_TRUE(log.Contains("/session/user/doShowTutorial"));

    Load(Document(R"({"user":{"locale":"nb-NO"}})", R"({"configuration":[{"type":"trim","features":[{"uid":"trim-t1"}]}]})"));
    // Drops the earlier line so that the next count covers the second rejection alone.
    log.Clear();
    // The text breaks off in the middle of an object, so it fails in the JSON parser, before its
    // fields are looked at. The da-DK locale in it must not show up.
    EXPECT_FALSE(manager->InitData(R"({"session":{"user":{"locale":"da-DK")"));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("not valid JSON"));
    EXPECT_TRUE(manager->IsLoaded);
    EXPECT_EQ(manager->GetLocale(), "nb-NO");
    std::shared_ptr<const Data_Feature> feature;
    EXPECT_TRUE(manager->TryGetFeatureData("trim-t1", feature)) << "caches of the last good document stay";
}

TEST_F(DataManagerFixture, RecordsHandedOutOutliveTheDocument) {
    Load(Document("", R"({"configuration":[{"type":"trim","features":[{"uid":"trim-t1","contentId":"old"}]}]})"));
    std::shared_ptr<const Data_Feature> old;
    ASSERT_TRUE(manager->TryGetFeatureData("trim-t1", old));
    // The same uid comes back with other content, so the cache entry is replaced while the test
    // still holds the old record.
    Load(Document("", R"({"configuration":[{"type":"trim","features":[{"uid":"trim-t1","contentId":"new"}]}]})"));
    // Shared ownership keeps the old record alive and unchanged. A holder that needs current
    // values has to look the feature up again after a load.
    EXPECT_EQ(old->contentId, "old");
    std::shared_ptr<const Data_Feature> fresh;
    ASSERT_TRUE(manager->TryGetFeatureData("trim-t1", fresh));
    EXPECT_EQ(fresh->contentId, "new");
}

// Texts live in storage their document owns: an element taken out of its block keeps them after
// the block and the document are gone.
TEST_F(DataManagerFixture, AContentElementKeepsItsTextsAfterItsDocumentIsReplaced) {
    auto withText = [](const std::string& text) {
        return Document("", R"({"contents":[{"contentId":"c1","elements":[{"type":"p","value":")" + text + R"("}]}]})");
    };
    Load(withText("the first document's text"));
    std::shared_ptr<const Data_Content> content;
    ASSERT_TRUE(manager->TryGetContent("c1", content));
    ASSERT_EQ(content->elements.size(), 1u);
    const std::shared_ptr<Data_ContentElement> element = content->elements[0];
    // Lets go of the block, so the element's own pointer is the test's sole hold on anything from
    // the first document.
    content.reset();
    // After two more loads the first document is neither the current one nor the one just before
    // it.
    Load(withText("the second document's text"));
    Load(withText("the third document's text"));
    // Elements are stored by their base type. The cast gives null if the element is not a text,
    // which the next check turns into a failure instead of a crash.
    const auto* text = dynamic_cast<const Data_TextContent*>(element.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->value, "the first document's text");
    EXPECT_EQ(text->type, "p");
}

TEST_F(DataManagerFixture, PostDataLoadedRunsQueuedCallbacksOnceAndLaterOnesAtOnce) {
    std::vector<std::string> seen;
    // The callback is registered through a static function before a document is there, so it has
    // to wait. It captures the list by reference, which must outlive the wait.
    TalvexDataManager::PostDataLoaded([&](const TalvexData& d) { seen.push_back("queued:" + d.session.themeId); });
    EXPECT_TRUE(seen.empty());
    // "[]" is valid JSON but not an object. The rejected load must also leave the queue intact, so
    // that the next good document still runs it.
    EXPECT_FALSE(manager->InitData("[]")) << "a rejected document does not run the queue";
    EXPECT_TRUE(seen.empty());
    Load(Document(R"({"themeId":"light-theme"})", ""));
    EXPECT_EQ(seen, (std::vector<std::string>{"queued:light-theme"}));
    // With a document loaded, the callback runs inside this call and its effect can be read on the
    // next line.
    TalvexDataManager::PostDataLoaded([&](const TalvexData& d) { seen.push_back("now:" + d.session.themeId); });
    EXPECT_EQ(seen.back(), "now:light-theme");
    Load(Document(R"({"themeId":"dark-theme"})", ""));
    // Neither callback runs again for the second document, so code that has to follow later
    // documents must register again.
    EXPECT_EQ(seen.size(), 2u) << "the queue was emptied by the first load";
}

TEST_F(DataManagerFixture, StartUpFindsTheManagerAndWaitsForTheDocument) {
    auto* startup = Engine::Services::Get<IDataDocumentSource>();
    ASSERT_NE(startup, nullptr);
    // The cast to the interface makes both sides the address of the same base object. Comparing
    // against the concrete pointer as it stands would mix two types.
    EXPECT_EQ(&startup->DataManager(), static_cast<ITalvexManager*>(manager));
    EXPECT_FALSE(startup->IsDataLoaded());
    Load(Document("", ""));
    EXPECT_TRUE(startup->IsDataLoaded());
}

TEST_F(DataManagerFixture, ConfigurationChangesAreFollowedOnceInitialised) {
    struct Events : IConfigurationEvents {
        Engine::Event<> changed;
        Engine::Connection SubscribeConfigurationChanged(const Engine::EventKey& k, std::function<void()> h) override {
            return changed.Connect(k, std::move(h));
        }
    } events;
    Engine::Services::Provide<IConfigurationEvents>(events);
    manager->StartRoutine(manager->InitManager());
    ASSERT_EQ(events.changed.Count(), 1u);
    EXPECT_FALSE(manager->isConfigurationLoaded);
    events.changed.Raise();
    EXPECT_TRUE(manager->isConfigurationLoaded);
    Engine::DestroyImmediate(manager->GetGameObject());
    EXPECT_EQ(events.changed.Count(), 0u) << "the destroyed manager no longer listens";
}

TEST_F(DataManagerFixture, TheNorwegianSampleServesItsPricesTextsAndDefaults) {
    // Binary mode hands the parser the bytes as they are on disk. If the file cannot be opened the
    // text stays empty, and Load then fails because an empty document is rejected.
    std::ifstream in(std::string(TALVEX_SAMPLES_DIR) + "/data-nb-NO.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Load(text.str());
    FeaturePrice price;
    ASSERT_TRUE(manager->TryGetFeaturePrice("trim-t1", price));
    EXPECT_DOUBLE_EQ(price.defaultPrice, 559900);
    ASSERT_TRUE(manager->TryGetFeaturePrice("color-c10", price));
    ASSERT_EQ(price.rules.size(), 1u);
    EXPECT_EQ(price.rules[0].featureID, "trim-t4");
    std::string label;
    EXPECT_TRUE(manager->TryGetLocalizedString("label-monthly-price", label));
    // The comparison is byte for byte, so this source file and the sample must use the same
    // encoding for the letter å.
    EXPECT_EQ(label, "Månedspris");
    EXPECT_EQ(manager->_DefualtfeatureDictionary,
              (std::vector<std::string>{"trim-t1", "interior-eco-leather", "wheels-w3", "color-c04", "package-winter"}));
    EXPECT_TRUE(manager->DoShowTutorial());
    EXPECT_FALSE(manager->isOrderFlow());
}

// ---- language change ----

// Every subsystem the language change reaches, recording the calls in order.
struct LanguageChangeFixture : DataManagerFixture,
                               IConfigurationEvents,
                               IConfigurationReload,
                               IPriceReset,
                               IViewNavigation,
                               IScreenOrientation,
                               IConfigurationRequester {
    // One list for all the subsystems, so a test can check the order between them and not just
    // that each was called.
    std::vector<std::string> calls;
    std::function<void()> configurationChanged;
    // Tests set this by hand to play the part of navigation. Going back or changing view records a
    // call and leaves this value alone.
    Views::TalvexViewSO* current = nullptr;
    bool landscape = false;

    static Views::TalvexViewSO* View(const char* name) {
        return Engine::Resources::Load<Views::TalvexViewSO>(std::string("Views/") + name);
    }

    // The fixture is torn down before the runtime it provides for: the data manager goes first.
    void TearDown() override {
        // The interfaces belong to the derived fixture, which C++ destroys before the base
        // fixture's runtime. A manager left for the runtime to clean up would unsubscribe from an
        // object that is already gone. Instance() is checked because a test may have destroyed the
        // manager itself.
        if (auto* live = TalvexDataManager::Instance()) Engine::DestroyImmediate(live->GetGameObject());
    }

    Engine::Connection SubscribeConfigurationChanged(const Engine::EventKey&, std::function<void()> h) override {
        configurationChanged = std::move(h);
        return {};
    }
    const Views::TalvexViewSO* CurrentView() const override { return current; }
    void GoToPreviousView() override { calls.push_back("back"); }
    void ChangeView(Views::TalvexViewSO* v) override { calls.push_back("view:" + v->Name()); }
    bool IsLandscape() const override { return landscape; }
    void LoadFeatureSets() override { calls.push_back("feature-sets"); }
    void LoadFeatures() override { calls.push_back("features"); }
    void LoadDependencies() override { calls.push_back("dependencies"); }
    void ResetPrices() override { calls.push_back("prices:" + TalvexDataManager::Instance()->GetLocale()); }
    void LoadDefaultConfiguration() override { calls.push_back("default-configuration"); }
    void RequestConfiguration() override { calls.push_back("request-configuration"); }

    void SetUp() override {
        // The base creates the manager that the lines below use, so it must run first.
        DataManagerFixture::SetUp();
        Engine::Services::Provide<IConfigurationEvents>(*this);
        Engine::Services::Provide<IConfigurationReload>(*this);
        Engine::Services::Provide<IPriceReset>(*this);
        Engine::Services::Provide<IViewNavigation>(*this);
        Engine::Services::Provide<IScreenOrientation>(*this);
        Engine::Services::Provide<IConfigurationRequester>(*this);
        // The fixture's address serves as the key of this listener.
        TalvexDataManager::_PostInitNewAction.Add(Engine::EventKey::Tag(this), [this] { calls.push_back("post-init-new"); });
        manager->StartRoutine(manager->InitManager());
        ASSERT_TRUE(configurationChanged);
        // Loads the starting document directly, which is not a language change and records no
        // calls. Tests therefore begin with an empty list and nb-NO.
        Load(Document(R"({"user":{"locale":"nb-NO"}})", ""));
    }
};

TEST_F(LanguageChangeFixture, FromTheSummaryGoesBackThenReloadsAndReturnsToMain) {
    current = View("view-summary");
    // The new document is held back while the summary is open, so the first stretch of this test
    // still sees the Norwegian one.
    manager->InitNewLocale(Document(R"({"user":{"locale":"da-DK"}})", ""));
    EXPECT_EQ(calls, (std::vector<std::string>{"back"})) << "returns at once after asking to leave the summary";
    rt.StepFrames(3);
    EXPECT_EQ(calls.size(), 1u) << "waits while the summary is still shown";
    EXPECT_EQ(manager->GetLocale(), "nb-NO");
    // Plays the navigation finishing. The waiting routine notices it on a later frame, swaps the
    // document and reloads its dependants.
    current = View("view-main");
    rt.StepFrames(2);
    EXPECT_EQ(manager->GetLocale(), "da-DK");
    EXPECT_FALSE(manager->isConfigurationLoaded);
    const std::vector<std::string> reloads = {"back", "feature-sets", "features", "dependencies", "prices:da-DK",
                                              "default-configuration"};
    EXPECT_EQ(calls, reloads);
    rt.StepFrames(3);
    EXPECT_EQ(calls, reloads) << "waits for the default configuration's change";
    // Reports that the default configuration has been applied, which is the second thing the
    // routine waits for. Without it the change would stay here and not reach a view.
    configurationChanged();
    rt.StepFrames(1);
    std::vector<std::string> expected = reloads;
    // The listeners run before the view changes, so they finish their work while the old view is
    // still the current one.
    expected.insert(expected.end(), {"post-init-new", "view:view-main"});
    EXPECT_EQ(calls, expected);
    // The request is not there one frame after the change and arrives within 0.2 seconds, so it
    // follows the view change after a delay. Stepping frames alone may not reach it.
    rt.StepSeconds(0.2);
    expected.push_back("request-configuration");
    EXPECT_EQ(calls, expected);
}

// The view and screen at the start, the flow in the new document, and the view that must be shown
// at the end.
struct TargetCase {
    const char* name;
    const char* currentView;
    const char* flow;
    bool landscape;
    bool goesBack;
    const char* target;
};

class LanguageChangeTarget : public LanguageChangeFixture, public testing::WithParamInterface<TargetCase> {};

TEST_P(LanguageChangeTarget, EndsOnTheViewForTheScreenAndFlow) {
    const TargetCase& c = GetParam();
    // This stays the same for the whole test, even in the case that goes back from a content view.
    // The change still completes there, so unlike the summary, a content view is asked to close
    // but not waited for.
    current = View(c.currentView);
    landscape = c.landscape;
    manager->InitNewLocale(Document(std::string(R"({"user":{"locale":"sv-SE","flow":")") + c.flow + R"("}})", ""));
    rt.StepFrames(2);
    // The frames before this let the reload reach its wait for the configuration. Reporting the
    // change earlier would come before that wait.
    configurationChanged();
    rt.StepSeconds(0.2);
    // Going back, when it happens, must be the first call. Otherwise the list starts with the
    // reload.
    EXPECT_EQ(calls.front() == "back", c.goesBack);
    EXPECT_NE(std::find(calls.begin(), calls.end(), std::string("view:") + c.target), calls.end());
    EXPECT_EQ(calls.back(), "request-configuration");
}

// Landscape is decided before the flow: with "ORDER" and a landscape screen the target is
// view-landscape-main, and the same flow in portrait gives view-order-main.
INSTANTIATE_TEST_SUITE_P(Cases, LanguageChangeTarget,
                         testing::Values(TargetCase{"Main", "view-main", "NORMAL", false, false, "view-main"},
                                         TargetCase{"Content", "view-content-battery", "NORMAL", false, true, "view-main"},
                                         TargetCase{"OrderFlow", "view-main", "ORDER", false, false, "view-order-main"},
                                         TargetCase{"Landscape", "view-main", "ORDER", true, false,
                                                    "view-landscape-main"}),
                         [](const testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

// Documents the module cannot work with: not JSON, not an object, nothing to configure.
const char* const kUnusableDocuments[] = {"{\"session\":", "", "null", "[]", "{}",
                                          R"({"session":{"user":{"locale":"da-DK"}}})"};

TEST_F(LanguageChangeFixture, ARejectedDocumentStartsNoChangeAndTheNextGoodOneRunsOnce) {
    current = View("view-main");
    for (const char* document : kUnusableDocuments) {
        // A new capture per document starts the count at zero, so a line from an earlier document
        // cannot hide a missing one.
        Engine::LogCapture log;
        manager->InitNewLocale(document);
        // Long enough for a wrongly started change to record its reload calls.
        rt.StepSeconds(0.5);
        EXPECT_TRUE(calls.empty()) << document;
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u) << document;
        EXPECT_TRUE(log.Contains("InitNewLocale")) << document;
        EXPECT_TRUE(manager->IsLoaded) << "the last good document stays in service: " << document;
        EXPECT_EQ(manager->GetLocale(), "nb-NO") << document;
    }
    manager->InitNewLocale(Document(R"({"user":{"locale":"en-US"}})", ""));
    rt.StepFrames(1);
    configurationChanged();
    rt.StepSeconds(0.2);
    EXPECT_EQ(manager->GetLocale(), "en-US");
    // A rejected change that was merely parked would have continued when the configuration
    // reported its change, and the count would be higher than one.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "default-configuration"), 1) << "no rejected change woke up";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "request-configuration"), 1);
}

TEST_F(DataManagerFixture, AnUnusableInitDataLogsOneLineAndKeepsTheLastGoodOne) {
    Load(Document(R"({"user":{"locale":"nb-NO"},"prices":{"featurePrices":[{"uid":"trim-t1","price":"559900"}]}})", ""));
    // The last of these documents carries a well-formed da-DK session and fails for lack of
    // feature sets. The locale check below shows that no part of it was taken over.
    for (const char* document : kUnusableDocuments) {
        Engine::LogCapture log;
        EXPECT_FALSE(manager->InitData(document)) << document;
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u) << document;
        EXPECT_EQ(manager->GetLocale(), "nb-NO") << document;
        // Declared inside the loop, so the amount checked comes from this round's lookup and not
        // from an earlier one.
        FeaturePrice price;
        EXPECT_TRUE(manager->TryGetFeaturePrice("trim-t1", price));
        EXPECT_EQ(price.defaultPrice, 559900) << document;
    }
}

}  // namespace
}  // namespace Talvex::Data

namespace Talvex::Data {
namespace {

// Has the runtime and its content folder but creates no manager, since a provider parses its
// document by itself.
struct ProviderFixture : testing::Test {
    Engine::Runtime rt{Engine::RuntimeOptions{std::filesystem::path(TALVEX_FIXTURES_DIR) / "data" / "content"}};
};

TEST_F(ProviderFixture, MockProviderParsesItsFileLikeInitData) {
    auto* provider = Engine::Resources::Load<TalvexDataProvider>("Dev/MockProvider");
    ASSERT_NE(provider, nullptr);
    // The provider returns the parsed document to its caller, so the checks read it directly
    // instead of going through a manager's caches.
    const auto data = provider->LoadData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->session.user.locale, "nb-NO");
    ASSERT_EQ(data->content.configurator.contents.size(), 1u);
    // The cast to a reference throws if the first element is not a text, which fails the test at
    // this point.
    EXPECT_EQ(dynamic_cast<const Data_TextContent&>(*data->content.configurator.contents[0].elements[0]).value, "Lading");
}

TEST_F(ProviderFixture, ProvidersWithoutADocumentGiveNone) {
    for (const char* path : {"Dev/BrokenProvider", "Dev/MissingProvider"}) {
        SCOPED_TRACE(path);
        // Opened before the asset is loaded, so the single error line counted covers loading the
        // provider as well as calling it.
        Engine::LogCapture log;
        auto* provider = Engine::Resources::Load<TalvexDataProvider>(path);
        ASSERT_NE(provider, nullptr);
        // The asset itself loads in both cases; the failure shows up as a null document, which
        // callers have to check for.
        EXPECT_EQ(provider->LoadData(), nullptr);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    }
    // This provider also loads as an asset and gives null. It is outside the loop, so nothing is
    // required here about what it logs.
    auto* react = Engine::Resources::Load<TalvexDataProvider>("Dev/ReactProvider");
    ASSERT_NE(react, nullptr);
    EXPECT_EQ(react->LoadData(), nullptr);
}

}  // namespace
}  // namespace Talvex::Data
