// The checker on a hand-made content folder with one planted fault of each kind: it finds each,
// with its file and JSON path, and nothing else. Then bad input, the allow-list and `why`.
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Checker.h"
#include "Content.h"
#include "Market.h"
#include "Space.h"
#include "Why.h"
#include "check/Scratch.h"
#include "configuration/TalvexFeature.h"

namespace {

namespace fs = std::filesystem;
using Talvex::Check::CheckOptions;
using Talvex::Check::Finding;
using Talvex::Check::Level;
using Talvex::Check::Report;
using Talvex::Testing::Scratch;

// Both paths are set up before any test runs. The market path below is built from this one, so
// this constant has to stay above it: statics within one source file are initialised in the order
// they are written.
const fs::path kFixture = fs::path(TALVEX_FIXTURES_DIR) / "check";
// Kept as a string because the findings about the market document carry this very text as their
// file. The expected lines further down splice it in, so the path handed to the checker and the
// path compared must be the same spelling.
const std::string kMarket = (kFixture / "market.json").string();

// The run's return value is checked here, so a caller that expects refusal passes false and can
// ignore the report. EXPECT is needed rather than ASSERT, since a fatal assertion cannot be used
// in a function that returns a value. The error text is printed only when the outcome is not the
// expected one.
Report RunCheck(CheckOptions options, bool expectRun = true) {
    Report report;
    std::string error;
    EXPECT_EQ(Talvex::Check::RunChecks(options, report, error), expectRun) << error;
    return report;
}

// Returns a fresh copy each time, so a test can change the budget, the allow-list or the documents
// without affecting another test.
CheckOptions FixtureOptions() {
    CheckOptions o;
    o.content = kFixture / "content";
    o.documents = {kMarket};
    return o;
}

// "level code file path" of every finding.
std::multiset<std::string> Lines(const Report& report) {
    // A multiset makes the comparison independent of the order of findings but still counts
    // repeats: a fault reported twice gives two equal lines and fails against a single expected
    // one.
    std::multiset<std::string> out;
    for (const Finding& f : report.Findings())
        out.insert(std::string(Talvex::Check::LevelName(f.level)) + " " + f.code + " " + f.file + " " + f.path);
    return out;
}

// Returns the first finding with this code and subject, or null when there is none. The pointer
// leads into the report's own list, so the report must outlive it; the tests hold the report in a
// local for that reason. File and path are not compared, so a second finding with the same code
// and subject would go unnoticed here.
const Finding* Find(const Report& report, const std::string& code, const std::string& subject) {
    for (const Finding& f : report.Findings())
        if (f.code == code && f.subject == subject) return &f;
    return nullptr;
}

TEST(CheckFixture, FindsEachPlantedFaultAndNothingElse) {
    const Report report = RunCheck(FixtureOptions());
    const std::string m = kMarket;
    // Each entry is level, code, file and path with single spaces between, exactly as Lines builds
    // them. Faults in content files have paths rooted at "$", while places in the market document
    // are written with slashes. Message texts are absent from these lines, which is why some are
    // checked one by one below. A new fault planted in the fixture needs its line here, and may
    // also change the counts and witnesses in the other tests that use the fixture.
    const std::multiset<std::string> expected{
        // structure
        "warning duplicate-id Configuration/Features/Colors/color-red-copy.json $.UID",
        "error reference-type Configuration/FeatureSets/0-trim.json $.Features[2]",
        "error set-foreign-default Configuration/FeatureSets/0-trim.json $.DefaultSelectedFeatures[1]",
        "error set-foreign-feature Configuration/FeatureSets/1-color.json $.Features[2]",
        "error reference-missing Configuration/Features/Accessories/acc-bag.json $.Bundle[0]",
        "error cycle Configuration/Features/Accessories/acc-rack.json $.Bundle",
        "error cycle Configuration/Features/Accessories/acc-tow.json $.Dependencies",
        "error action-target-missing Products/car.json $.featureSets[0].features[1].actions[0].targets[0]",
        // a target group naming no object, a group member without the action's material, a group
        // no "targetGroups" holds
        "error action-target-missing Products/car.json $.targetGroups.badges[1]",
        "error action-target-missing Products/car.json $.featureSets[1].features[0].actions[0].targets[0]",
        "error action-target-missing Products/car.json $.featureSets[1].features[1].actions[0].targets[0]",
        // rules
        "error rule-impacts-unloaded Rules/trim-a-ghost.json $.ImpactedVariants[0]",
        "warning rule-never-applies Rules/both-trims.json $.ConditionsVariants[1]",
        "warning rule-never-applies Rules/secret-no-blue.json $.ConditionsVariants",
        "warning rule-shadowed Rules/trim-b-with-bag-red.json $.ImpactedVariants[0]",
        // the market
        "warning market-unknown-feature " + m + " /content/configurator/configuration/2/features/7/uid",
        "error market-price-invalid " + m + " /session/prices/featurePrices/10/price",
        "warning market-no-text " + m + " /content/configurator/configuration/1/features/1/buttonLabel",
        "warning market-no-name " + m + " /content/configurator/configuration/2/features/0/displayName",
        "warning market-no-price " + m + " /session/prices/featurePrices",
        "warning market-no-record " + m + " /content/configurator/configuration",
        "error market-reason-missing Rules/trim-b-no-red.json $.Result.reasonId",
        // the configuration space
        "error feature-dead Configuration/Features/Accessories/acc-hitch.json $",
        "warning feature-forced Configuration/Features/Accessories/acc-mats.json $",
        "info pair-never-together Configuration/Features/Trims/trim-b.json $",
    };
    // Equality works in both directions: a fault that is no longer found and a finding nobody
    // planted both fail.
    EXPECT_EQ(Lines(report), expected);

    // Subjects say which feature, and the duplicate names the winner.
    EXPECT_NE(Find(report, "market-no-record", "acc-tow"), nullptr);
    EXPECT_NE(Find(report, "market-no-price", "acc-roof"), nullptr);
    EXPECT_NE(Find(report, "market-unknown-feature", "acc-phantom"), nullptr);
    // The finding is filed under color-red-copy.json, the file that lost, but its subject is the
    // id both files share. The winning file can therefore only be read from the message.
    const Finding* duplicate = Find(report, "duplicate-id", "color-red");
    ASSERT_NE(duplicate, nullptr);
    EXPECT_NE(duplicate->message.find("Configuration/Features/Colors/color-red.json, which wins"), std::string::npos);
    // A group's own path is reported once under the group's name; a use names the group.
    const Finding* member = Find(report, "action-target-missing", "@badges");
    ASSERT_NE(member, nullptr);
    EXPECT_NE(member->message.find("'Badges/trim-z'"), std::string::npos);
    const Finding* slot = Find(report, "action-target-missing", "color-red");
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(slot->message.find("on 'Badges/trim-b' (target group 'paint')"), std::string::npos);
    // The misspelt group name is the planted fault itself: the message has to repeat the name as
    // the product file writes it, so do not correct it here or in the fixture.
    const Finding* unknown = Find(report, "action-target-missing", "color-blue");
    ASSERT_NE(unknown, nullptr);
    EXPECT_NE(unknown->message.find("target group 'paitn'"), std::string::npos);

    // Witnesses: the smallest set of rules and links that rules the opposite out.
    const Finding* dead = Find(report, "feature-dead", "acc-hitch");
    // The null check is fatal because the next line dereferences the pointer; a missing finding
    // then ends this test instead of crashing the whole binary.
    ASSERT_NE(dead, nullptr);
    // The whole chain is compared, order included. Selecting acc-hitch brings acc-ball with it
    // through the bundle, while the rule makes acc-ball Not Available with acc-hitch, so acc-hitch
    // contradicts itself. The last line is the standing assumption about exclusive sets, not a
    // rule from a file.
    EXPECT_EQ(dead->witness, (std::vector<std::string>{
                                 "'acc-hitch' bundles 'acc-ball'",
                                 "rule Rules/hitch-no-ball.json: with 'acc-hitch', 'acc-ball' Not Available (reason-red)",
                                 "(with one feature in each exclusive set)"}));
    const Finding* forced = Find(report, "feature-forced", "acc-mats");
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->witness.size(), 3u);  // both trim rules, and one trim is always chosen
    // The subject of a pair is both ids joined by " + ", in this order; the ids the other way
    // round would not be found.
    const Finding* pair = Find(report, "pair-never-together", "trim-b + color-red");
    ASSERT_NE(pair, nullptr);
    ASSERT_FALSE(pair->witness.empty());
    EXPECT_NE(pair->witness[0].find("Rules/trim-b-no-red.json"), std::string::npos);
    const Finding* hiddenCondition = Find(report, "rule-never-applies", "Rules/secret-no-blue.json");
    ASSERT_NE(hiddenCondition, nullptr);
    // Using at(0) turns an empty witness into an exception, which the test framework reports as a
    // failure, where plain indexing would be undefined behaviour.
    EXPECT_EQ(hiddenCondition->witness.at(0), "the document hides 'acc-secret' and no bundle holds it");

    EXPECT_TRUE(report.HasErrors());
}

// Both outputs come from one report, so they can be held against each other without knowing how
// many findings the fixture gives. The text line also fixes the layout: level, file, path, market
// in brackets, message, then the code in parentheses.
TEST(CheckFixture, TextAndJsonCarryTheSameFindings) {
    const Report report = RunCheck(FixtureOptions());
    const nlohmann::json j = report.ToJson();
    EXPECT_EQ(j["findings"].size(), report.Findings().size());
    EXPECT_EQ(j["errors"].get<int>(), report.Count(Level::Error));
    const std::string text = report.ToText();
    EXPECT_NE(text.find("error: Configuration/Features/Accessories/acc-hitch.json $ [en-US]: 'acc-hitch' can never be "
                        "selected in this market (feature-dead)"),
              std::string::npos);
}

TEST(CheckBadInput, ContentAndDocumentsTheModuleRejectsAreReported) {
    // The code and path together name the finding a case must cause. The file is overwritten
    // whole, so each text has to be a complete replacement and not an excerpt.
    struct Case {
        const char* name;
        const char* file;  // inside the copied fixture; "market" for the document
        const char* text;
        const char* code;
        const char* path;
    };
    // Near neighbours are told apart: a feature set reference to an existing asset of the wrong
    // kind gives reference-type, while a number in its place names nothing and gives
    // reference-missing. The misspelling of DisplayPriorty is the point of its case.
    const Case cases[] = {
        {"not JSON", "content/Configuration/Features/Trims/trim-a.json", "{\"$type\": \"TalvexFeature\",", "content-unreadable", "$"},
        {"feature set names a model", "content/Configuration/Features/Trims/trim-a.json",
         R"({"$type":"TalvexFeature","UID":"trim-a","FeatureSet":{"$ref":"Models/Car"}})", "reference-type", "$.FeatureSet"},
        {"reference is a number", "content/Configuration/Features/Trims/trim-a.json",
         R"({"$type":"TalvexFeature","UID":"trim-a","FeatureSet":7})", "reference-missing", "$.FeatureSet"},
        {"unknown status", "content/Rules/hitch-no-ball.json",
         R"({"$type":"TalvexRule","ConditionsVariants":[{"$ref":"Configuration/Features/Accessories/acc-hitch"}],"Result":{"status":"Maybe"}})",
         "rule-status-unknown", "$.Result.status"},
        {"misspelt member", "content/Configuration/Features/Trims/trim-a.json",
         R"({"$type":"TalvexFeature","UID":"trim-a","FeatureSet":{"$ref":"Configuration/FeatureSets/0-trim"},"DisplayPriorty":2})",
         "unknown-member", "$.DisplayPriorty"},
        {"document not JSON", "market", "nonsense", "document-unreadable", "$"},
        {"document with a list for a record", "market", R"({"session": []})", "document-unreadable", "/session"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the file broken by one case is whole again for the next.
        Scratch dir;
        fs::copy(kFixture / "content", dir.Root() / "content", fs::copy_options::recursive);
        fs::copy(kMarket, dir.Path("market.json"));
        // The std::string is needed for the comparison: two plain character pointers would be
        // compared by address, not by text. For the market case the copied document is replaced;
        // otherwise the path already starts with "content/" and lands inside the copied folder.
        dir.Write(c.file == std::string("market") ? "market.json" : c.file, c.text);
        CheckOptions o;
        o.content = dir.Root() / "content";
        o.documents = {dir.Path("market.json")};
        // RunCheck is left to expect a completed run here: a file that exists but cannot be read
        // is a finding, unlike the absent folder or document tested further down, where there is
        // no run at all.
        const Report report = RunCheck(o);
        bool found = false;
        // Only the presence of the one finding is asked for. The copied fixture still holds its
        // planted faults, and breaking a file may bring others along, so comparing the full list
        // would tie every case to all of them.
        for (const Finding& f : report.Findings()) found = found || (f.code == c.code && f.path == c.path);
        EXPECT_TRUE(found) << report.ToText();
    }
}

// A feature whose set file lies outside the feature-set folder: the configuration files it under
// the set's id, so it has a place exactly when a loaded set has that id.
TEST(CheckBadInput, AFeatureSetOutsideTheFolderCountsByItsId) {
    struct Case {
        const char* setId;
        bool placed;
    };
    // The feature refers to the same outside file in both rounds and only the id inside that file
    // changes. With "color" there is a loaded set of that id, so color-green has a place; with
    // "roof" there is none, so SetOf gives null and set-unloaded is reported.
    for (const Case& c : {Case{"color", true}, Case{"roof", false}}) {
        SCOPED_TRACE(c.setId);
        Scratch dir;
        fs::copy(kFixture / "content", dir.Root() / "content", fs::copy_options::recursive);
        // The first raw string ends just after the quote that opens the id, and the second begins
        // with the quote that closes it, so the id is spliced into valid JSON.
        dir.Write("content/Extras/colors-elsewhere.json",
                  std::string(R"({"$type":"TalvexFeatureSet","IsExclusive":true,"FeatureSetID":")") + c.setId + R"("})");
        dir.Write("content/Configuration/Features/Colors/color-green.json",
                  R"({"$type":"TalvexFeature","UID":"color-green","FeatureSet":{"$ref":"Extras/colors-elsewhere"}})");
        // The content is loaded directly, without a full run, because SetOf has to be asked of the
        // loaded content itself. The report then holds only what loading found.
        Report report;
        Talvex::Check::Content content;
        ASSERT_TRUE(Talvex::Check::LoadContent(dir.Root() / "content", report, content));
        const auto* green = content.Feature("color-green");
        ASSERT_NE(green, nullptr);
        // Comparing with the flag covers both rounds in one line: a set must be found exactly when
        // it is expected, and the next line requires the finding in just the opposite case.
        EXPECT_EQ(content.SetOf(*green) != nullptr, c.placed);
        EXPECT_EQ(Find(report, "set-unloaded", "color-green") == nullptr, c.placed);
    }
}

TEST(CheckBadInput, NoContentFolderOrDocumentFileIsNoRun) {
    CheckOptions noContent;
    noContent.content = kFixture / "no-such-folder";
    RunCheck(noContent, false);
    CheckOptions noDocument = FixtureOptions();
    noDocument.documents = {(kFixture / "no-such.json").string()};
    RunCheck(noDocument, false);
}

TEST(CheckBudget, AnExhaustedBudgetSaysWhatWasLeftUnchecked) {
    CheckOptions o = FixtureOptions();
    // The budget is a time in seconds and may be a fraction; a nanosecond is gone before the
    // solver can answer anything.
    o.timeoutSeconds = 1e-9;  // over before the first query
    const Report report = RunCheck(o);
    EXPECT_NE(Find(report, "space-unchecked", "en-US"), nullptr);
    // The full run does report acc-hitch as dead. Cut short, the checker must not claim a verdict
    // it had no time to reach, so the finding has to be absent and the gap is told by
    // space-unchecked, whose subject is the market.
    EXPECT_EQ(Find(report, "feature-dead", "acc-hitch"), nullptr);
    ASSERT_FALSE(report.Notes().empty());
    // The total counts the fixture's features, so adding or removing one there changes this text.
    EXPECT_NE(report.Notes()[0].find("0 of 13 features checked"), std::string::npos);
}

TEST(CheckAllowList, AcceptedFindingsDoNotCountAndStaleEntriesAreNamed) {
    Scratch dir;
    // Three entries for three outcomes: the first matches a finding and names its market, the
    // second matches nothing because acc-ball is not reported dead, and the third matches a real
    // cycle but lacks the reason an entry must have.
    dir.Write("allow.json", R"([
      {"code": "feature-dead", "subject": "acc-hitch", "market": "en-US", "reason": "the hitch comes next year"},
      {"code": "feature-dead", "subject": "acc-ball", "reason": "was dead once"},
      {"code": "cycle", "subject": "acc-tow"}
    ])");
    CheckOptions o = FixtureOptions();
    o.allowList = dir.Path("allow.json");
    const Report report = RunCheck(o);
    const Finding* dead = Find(report, "feature-dead", "acc-hitch");
    ASSERT_NE(dead, nullptr);
    // An accepted finding stays in the report and carries the reason from the list. It is only the
    // text that leaves it out, as the next line checks.
    EXPECT_EQ(dead->allowedBecause, "the hitch comes next year");
    EXPECT_EQ(report.ToText().find("'acc-hitch' can never be selected"), std::string::npos);
    EXPECT_NE(Find(report, "allow-list-stale", "acc-ball"), nullptr);
    // The subject of this finding is the allow-list's own path, while its JSON path points at the
    // faulty entry, counted from zero.
    const Finding* bad = Find(report, "allow-list-unreadable", o.allowList);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->path, "$[2]");  // no reason given
    // A rejected entry must not silence anything: the cycle is still reported, with no acceptance
    // recorded on it.
    const Finding* cycle = Find(report, "cycle", "acc-tow");
    ASSERT_NE(cycle, nullptr);
    EXPECT_TRUE(cycle->allowedBecause.empty());
}

TEST(CheckSample, TheSampleCarIsCleanInAllFourMarkets) {
    CheckOptions o;
    o.content = TALVEX_CONTENT_DIR;
    for (const char* locale : {"nb-NO", "da-DK", "en-US", "sv-SE"})
        o.documents.push_back(std::string(TALVEX_SAMPLES_DIR) + "/data-" + locale + ".json");
    // All four documents go through one run, so the counts below cover the content and every
    // market together. Findings of level Info are not held to zero; the report text is printed on
    // failure to show what was found.
    const Report report = RunCheck(o);
    EXPECT_EQ(report.Count(Level::Error), 0) << report.ToText(false);
    EXPECT_EQ(report.Count(Level::Warning), 0) << report.ToText(false);
}

// A misspelt member anywhere in the content is an error naming the file, the JSON path and the
// member meant: here the splash view's setups, which the module would otherwise drop without a word.
TEST(CheckSample, AMisspeltMemberInTheSceneIsAnError) {
    Scratch dir;
    fs::copy(TALVEX_CONTENT_DIR, dir.Root() / "content", fs::copy_options::recursive);
    const fs::path scene = dir.Root() / "content" / "Scenes" / "Configurator.json";
    // The ordered variant keeps members in the order of the file, so that writing the scene back
    // does not sort every object by key.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(std::ifstream(scene));
    std::string where;
    // A std::function because the search calls itself for child objects, which a lambda held in an
    // auto variable cannot do by name. It goes depth first, changes the first match and returns
    // true so that all outer levels stop; the path grows on the way down.
    std::function<bool(nlohmann::ordered_json&, const std::string&)> misspell = [&](nlohmann::ordered_json& o,
                                                                                   const std::string& path) {
        // The object test has to come first: value() throws when called on something that is not
        // an object. An object without a name yields the empty default and simply does not match.
        if (o.is_object() && o.value("name", "") == "view-splash") {
            for (std::size_t i = 0; i < o["components"].size(); ++i) {
                nlohmann::ordered_json& c = o["components"][i];
                // The view may have other components before its ViewUI, so the index that goes
                // into the expected path is that of the component actually changed.
                if (c.value("$type", "") != "ViewUI") continue;
                c["ViewComponentSetupSO"] = c["ViewComponentSetupSOs"];
                c.erase("ViewComponentSetupSOs");
                where = path + ".components[" + std::to_string(i) + "].ViewComponentSetupSO";
                return true;
            }
        }
        if (o.is_object() && o.contains("children"))
            for (std::size_t i = 0; i < o["children"].size(); ++i)
                if (misspell(o["children"][i], path + ".children[" + std::to_string(i) + "]")) return true;
        return false;
    };
    bool found = false;
    // Stops at the first success, so exactly one member is misspelt and exactly one error can be
    // expected later. For a view that is the first child of the third object, with ViewUI as its
    // second component, the recorded path would be
    // "$.objects[2].children[0].components[1].ViewComponentSetupSO".
    for (std::size_t i = 0; !found && i < j["objects"].size(); ++i)
        found = misspell(j["objects"][i], "$.objects[" + std::to_string(i) + "]");
    // Without this stop, a scene where the view was renamed or moved would be checked unchanged,
    // and the failure below would point at the checker instead of the test's search.
    ASSERT_TRUE(found) << "the scene has no splash view with a ViewUI";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the checker reads it.
    std::ofstream(scene) << j.dump(2);

    CheckOptions o;
    o.content = dir.Root() / "content";
    o.documents = {std::string(TALVEX_SAMPLES_DIR) + "/data-nb-NO.json"};
    const Report report = RunCheck(o);
    EXPECT_TRUE(report.HasErrors());
    // Exactly one: the untouched sample gives no errors, so the misspelling must be reported once
    // and must not set off errors elsewhere.
    EXPECT_EQ(report.Count(Level::Error), 1) << report.ToText(false);
    const Finding* f = Find(report, "unknown-member", "Scenes/Configurator.json");
    ASSERT_NE(f, nullptr) << report.ToText(false);
    EXPECT_EQ(f->file, "Scenes/Configurator.json");
    // Compared with the path recorded during the search, so the test keeps working when objects
    // are added to or moved within the scene.
    EXPECT_EQ(f->path, where);
    EXPECT_EQ(f->message,
              "unknown member 'ViewComponentSetupSO' of ViewUI, ignored; the nearest known member is 'ViewComponentSetupSOs'");
}

// `why` on the fixture: the rule entries of color-red in order, and which one won.
TEST(CheckWhy, ListsEachEntryInOrderAndTheWinner) {
    Report report;
    Talvex::Check::Content content;
    ASSERT_TRUE(Talvex::Check::LoadContent(kFixture / "content", report, content));
    // The steps build on each other: the market is checked against the loaded content, and the
    // space is built from both. The report collects the fixture's planted findings on the way;
    // they are not looked at here.
    const Talvex::Check::Market market = Talvex::Check::CheckMarket(kMarket, content, report);
    const Talvex::Check::Space space = Talvex::Check::BuildSpace(content, &market);
    struct Case {
        std::vector<std::string> picks;
        // The fields after the picks are the expected answer for color-red. The applies flags run
        // parallel to the entries, in the same order.
        const char* availability;
        const char* reason;
        int won;  // entry index; -1 none
        std::vector<bool> applies;
    };
    // The Not Available rule loads first (file order), so with the bag the Selected one still loses.
    const Case cases[] = {
        {{}, "Available", "", -1, {false, false}},
        {{"trim-b"}, "Not Available", "reason-nowhere", 0, {true, false}},
        {{"trim-b", "acc-bag"}, "Not Available", "reason-nowhere", 0, {true, true}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> notes;
        // The picks go through the same replay as in the tool, so the rules are judged against a
        // full configuration with its defaults, not against the picks alone.
        const auto held = Talvex::Check::Configure(space, c.picks, notes);
        nlohmann::json j;
        ASSERT_TRUE(Talvex::Check::Explain(space, held, "color-red", j));
        EXPECT_EQ(j["availability"], c.availability);
        // The fixture's market has no text for reason-nowhere, which the checker reports
        // separately; the explanation still gives the id the rule names.
        EXPECT_EQ(j["reasonId"], c.reason);
        EXPECT_EQ(j["won"], c.won);
        // The count is fatal so that the indexing below stays in range. Both entries are listed
        // even when neither applies, as in the case without picks.
        ASSERT_EQ(j["entries"].size(), c.applies.size());
        EXPECT_EQ(j["entries"][0]["source"], "Rules/trim-b-no-red.json");
        EXPECT_EQ(j["entries"][1]["source"], "Rules/trim-b-with-bag-red.json");
        for (std::size_t e = 0; e < c.applies.size(); ++e) EXPECT_EQ(j["entries"][e]["applies"], c.applies[e]);
        EXPECT_NE(Talvex::Check::ExplainText(j).find("color-red"), std::string::npos);
    }
    nlohmann::json none;
    // The selection holds one flag for each feature of the space, here all zero, so its length has
    // to be space.n even though nothing is selected. An id that cannot be explained gives false
    // instead of an empty explanation.
    EXPECT_FALSE(Talvex::Check::Explain(space, std::vector<char>(static_cast<std::size_t>(space.n), 0), "acc-ghost", none));
}


// Picks are replayed by the configurator's own selection on its own catalogue. These cars are
// where a simpler model goes wrong: two authored defaults of one exclusive set (the change
// considers the later one first, so it wins), a preselected feature of an exclusive set (it
// decides the set, so the set's own default is never selected beside it), and a preselected
// feature no set lists (never forced in).
TEST(CheckWhy, ReplaysPicksAsTheConfiguratorSelects) {
    using Json = nlohmann::json;
    Scratch dir;
    // Every feature of this test lies in the one folder All, so an id alone is enough to build its
    // reference.
    auto ref = [](const std::string& id) { return Json{{"$ref", "Configuration/Features/All/" + id}}; };
    // Writes a set and a file for each feature it lists, linked both ways: the set refers to its
    // features and each feature refers back. Defaults must be among the listed features, since
    // only those get a file.
    auto set = [&](const std::string& id, bool exclusive, std::vector<std::string> features,
                   std::vector<std::string> defaults) {
        // Started as arrays on purpose: a default-constructed value is null, and a set without
        // defaults, such as extras, would then be written with null instead of an empty list.
        Json listed = Json::array(), chosen = Json::array();
        for (const auto& f : features) listed.push_back(ref(f));
        for (const auto& f : defaults) chosen.push_back(ref(f));
        dir.Write("Configuration/FeatureSets/" + id + ".json",
                  Json{{"$type", "TalvexFeatureSet"}, {"FeatureSetID", id}, {"IsExclusive", exclusive},
                       {"Features", listed}, {"DefaultSelectedFeatures", chosen}}
                      .dump());
        for (const auto& f : features)
            dir.Write("Configuration/Features/All/" + f + ".json",
                      Json{{"$type", "TalvexFeature"}, {"UID", f},
                           {"FeatureSet", {{"$ref", "Configuration/FeatureSets/" + id}}}}
                          .dump());
    };
    set("trim", true, {"trim-a", "trim-b"}, {"trim-a", "trim-b"});
    set("color", true, {"color-red", "color-blue"}, {"color-red"});
    set("extras", false, {"extra-mats", "extra-rack"}, {});
    // Preselected by the document, but its set does not list it: nothing forces it in.
    dir.Write("Configuration/Features/All/extra-hook.json",
              Json{{"$type", "TalvexFeature"}, {"UID", "extra-hook"},
                   {"FeatureSet", {{"$ref", "Configuration/FeatureSets/extras"}}}}
                  .dump());
    // Names the folder the features are loaded from, matching the one that the references above
    // use.
    dir.Write("Data/Constants.json", Json{{"$type", "TalvexConstantsData"},
                                          {"Paths", {{"FeaturesResourcesPaths", {"Configuration/Features/All"}}}}}
                                         .dump());
    Json configuration = Json::array();
    // The type of each record is the id of its set. Only color-blue and extra-hook are
    // preselected: the first competes with the default color-red of its exclusive set, the second
    // belongs to a set that does not list it.
    for (const auto& [type, ids] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"trim", {"trim-a", "trim-b"}}, {"color", {"color-red", "color-blue"}}, {"extras", {"extra-mats", "extra-rack", "extra-hook"}}}) {
        Json features = Json::array();
        for (const auto& id : ids)
            features.push_back({{"uid", id}, {"isPreselected", id == "color-blue" || id == "extra-hook"}, {"displayName", {{"id", id}, {"value", id}}}});
        configuration.push_back({{"type", type}, {"features", features}});
    }
    dir.Write("market.json", Json{{"session", {{"user", {{"locale", "en-US"}}}}},
                                  {"content", {{"configurator", {{"configuration", configuration}}}}}}
                                 .dump());

    Report report;
    Talvex::Check::Content content;
    ASSERT_TRUE(Talvex::Check::LoadContent(dir.Root(), report, content));
    // The market document lies in the same scratch folder as the content, which here is the root
    // itself and not a subfolder as in the earlier tests.
    const Talvex::Check::Market market = Talvex::Check::CheckMarket(dir.Path("market.json"), content, report);
    ASSERT_TRUE(market.loaded);
    const Talvex::Check::Space space = Talvex::Check::BuildSpace(content, &market);
    struct Case {
        const char* name;
        std::vector<std::string> picks;
        std::set<std::string> held;
        std::vector<std::string> notes;
    };
    // Traced for the third case: the start is trim-b and color-blue; extra-mats is added,
    // extra-rack is added beside it because extras is not exclusive, and the second extra-mats
    // takes the first away, leaving extra-rack. In the last case the unknown id costs one note,
    // and the pick after it still counts.
    const Case cases[] = {
        {"defaults", {}, {"trim-b", "color-blue"}, {}},
        {"an exclusive set's pick replaces", {"trim-a"}, {"trim-a", "color-blue"}, {}},
        {"other picks add, and toggle off again", {"extra-mats", "extra-rack", "extra-mats"},
         {"trim-b", "color-blue", "extra-rack"}, {}},
        {"unknown ids are skipped", {"extra-ghost", "extra-mats"}, {"trim-b", "color-blue", "extra-mats"},
         {"'extra-ghost' names no loaded feature; skipped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a note from one case cannot show up in the next
        // comparison.
        std::vector<std::string> notes;
        const std::vector<char> held = Talvex::Check::Configure(space, c.picks, notes);
        std::set<std::string> ids;
        for (int f = 0; f < space.n; ++f)
            if (held[static_cast<std::size_t>(f)]) ids.insert(space.Id(f));
        EXPECT_EQ(ids, c.held);
        EXPECT_EQ(notes, c.notes);
        // The replay and the space are two views of the same rules, so a configuration the replay
        // arrives at must also satisfy the constraints of the space.
        EXPECT_TRUE(space.Valid(held));
    }
    // The replay leaves the catalogue's assets as it found them: no market's flags stay behind.
    for (const auto& feature : content.loaded->catalogue.Features()) EXPECT_FALSE(feature.asset->IsPreselected);
}

}  // namespace
