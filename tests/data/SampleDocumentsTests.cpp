// The host's sample data documents: each parses, carries its market's session, and holds the
// sample car's catalog with consistent prices, texts and contents.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "data/TalvexDataReader.h"

namespace Talvex::Data {
namespace {

// A file that cannot be opened gives an empty string and no error, so the caller has to check for
// that.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The session values expected in one market's sample; the locale also picks the file to read. The
// hide flag for the monthly price is compared as the text "true" or "false", not as a boolean.
struct MarketCase {
    const char* locale;
    const char* flow;
    bool doShowTutorial;
    const char* hideMonthlyPrice;
    bool firstConnection;  // lastConnection absent
};

// The order matters: the catalog test compares it with the document position by position.
const std::vector<std::string> kSetTypes = {"trim", "color", "wheels", "interior", "packages", "accessories"};

std::vector<std::string> CatalogIds() {
    std::vector<std::string> ids = {"trim-t1", "trim-t2", "trim-t3", "trim-t4"};
    // Numbers below ten get a leading zero, so the ids run from color-c01 through color-c09 to
    // color-c10 and color-c14.
    for (int i = 1; i <= 14; ++i) ids.push_back((i < 10 ? "color-c0" : "color-c") + std::to_string(i));
    for (const char* w : {"wheels-w1", "wheels-w2", "wheels-w2-black", "wheels-w3", "wheels-w3-black", "wheels-w4"})
        ids.push_back(w);
    for (const char* i : {"interior-eco-fabric", "interior-eco-leather", "interior-eco-suede", "interior-eco-i1"})
        ids.push_back(i);
    // Kept out of the loop below because it has no part ids.
    ids.push_back("package-none");
    for (const char* p : {"package-p1", "package-premium-t2", "package-premium-t3", "package-t1-t2", "package-t1-t3",
                          "package-t2-t2", "package-t2-t3", "package-winter"}) {
        ids.push_back(p);
        // Each package brings two parts, so package-p1 also gives package-p1-sub and
        // package-p1-sub2.
        ids.push_back(std::string(p) + "-sub");
        ids.push_back(std::string(p) + "-sub2");
    }
    for (const char* a :
         {"acc-basket", "acc-carrier-two-bikes", "acc-carrier-four-bikes", "acc-crossbar", "acc-roofbox",
          "acc-floor-ski-carrier", "acc-cover", "acc-cargo-cover", "acc-cargo-cover-acc", "acc-floor-mat-set",
          "acc-floor-mat-rubber", "acc-cargo-rubber-prot", "acc-fold-cargo-floor", "acc-fold-cargo-floor-acc",
          "acc-active-bag", "acc-key-fob", "acc-key-fob-acc", "acc-rear-ent-mount", "acc-safety-kit",
          "acc-snow-chains", "acc-wheel-locks", "acc-winter-wheel-normal", "acc-winter-wheel-t4", "acc-tow-eu",
          "acc-tow-hitch-receiver", "acc-tow-hitch-global", "acc-charger-eu", "acc-charger-us", "acc-pub-charger-eu",
          "acc-pub-charger-eu-acc", "acc-v2v-charger-eu", "acc-pp-74k-wall-no", "acc-pp-11k-wall-no"})
        ids.push_back(a);
    return ids;
}

// Accepts digits only: "449900" passes, while "1,234", "12.5" and "-5" do not. The test for empty
// is needed because a search in an empty text finds no wrong character either.
bool IsPlainAmount(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

class SampleDocument : public testing::TestWithParam<MarketCase> {
protected:
    // Runs anew before each test, so every test has its own parsed document. When an assertion
    // fails here GoogleTest does not run the test body, which is why the tests use data_ without
    // checking the read again.
    void SetUp() override {
        const std::string path = std::string(TALVEX_SAMPLES_DIR) + "/data-" + GetParam().locale + ".json";
        const std::string text = ReadFile(path);
        ASSERT_FALSE(text.empty()) << path;
        auto result = ParseTalvexData(text);
        ASSERT_TRUE(result.Ok()) << path << ": " << result.error.ToString();
        data_ = std::move(*result.value);
        // Gathers the feature ids of all sets in one place, so that prices, rules and defaults can
        // be checked against the catalog whichever set a feature belongs to.
        for (const auto& set : data_.content.configurator.configuration)
            for (const auto& feature : set.features) features_.insert(feature.uid);
    }

    TalvexData data_;
    std::set<std::string> features_;
};

TEST_P(SampleDocument, CarriesTheMarketSession) {
    const MarketCase& c = GetParam();
    const auto& user = data_.session.user;
    EXPECT_EQ(user.locale, c.locale);
    EXPECT_EQ(user.flow, c.flow);
    EXPECT_EQ(user.doShowTutorial, c.doShowTutorial);
    // Both sides are booleans: an absent lastConnection leaves DateTimeMinValue, and that must be
    // so exactly in the market marked as a first connection.
    EXPECT_EQ(user.lastConnection == DateTimeMinValue, c.firstConnection);
    EXPECT_EQ(data_.session.prices.hideMonthlyPrice, c.hideMonthlyPrice);
    EXPECT_EQ(data_.session.prices.hideTotalPrice, "false");
    EXPECT_TRUE(data_.session.themeId == "light-theme" || data_.session.themeId == "dark-theme");
    // With position 0, rfind can match only at the start, so the color must begin with '#'.
    EXPECT_EQ(data_.session.studioColor.rfind('#', 0), 0u);
}

TEST_P(SampleDocument, HoldsTheCatalogInStepOrder) {
    const auto& sets = data_.content.configurator.configuration;
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(sets.size(), kSetTypes.size());
    for (std::size_t i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(sets[i].type, kSetTypes[i]);
        EXPECT_FALSE(sets[i].displayName.value.empty()) << sets[i].type;
    }
    const auto expected = CatalogIds();
    // Compared as sets, so a missing id and an unexpected one both fail, while the order of
    // features within a set is left open. Adding a feature to the samples means adding it to
    // CatalogIds() too.
    EXPECT_EQ(features_, std::set<std::string>(expected.begin(), expected.end()));
    for (const auto& set : sets) {
        for (const auto& f : set.features) {
            EXPECT_EQ(f.displayName.id, f.uid);
            EXPECT_FALSE(f.displayName.value.empty()) << f.uid;
            EXPECT_FALSE(f.buttonLabel.value.empty()) << f.uid;
            // Package parts are told apart by their id alone. They must be hidden, and they are
            // exempt from the image and the two details asked of a real package, as is
            // package-none.
            const bool part = f.uid.ends_with("-sub") || f.uid.ends_with("-sub2");
            if (part) {
                EXPECT_TRUE(f.hide) << f.uid << " is a package part";
            }
            if (set.type == "packages" && !part && f.uid != "package-none") {
                EXPECT_FALSE(f.imgSrc.empty()) << f.uid;
                EXPECT_EQ(f.details.size(), 2u) << f.uid;
            }
            if (set.type == "accessories") {
                EXPECT_FALSE(f.imgSrc.empty()) << f.uid;
            }
        }
    }
}

TEST_P(SampleDocument, PricesAndRulesNameCatalogFeatures) {
    const auto& prices = data_.session.prices.featurePrices;
    ASSERT_FALSE(prices.empty());
    std::set<std::string> priced;
    bool anyRule = false;
    for (const auto& p : prices) {
        EXPECT_TRUE(features_.count(p.uid)) << p.uid;
        // The insert reports false when the id is already there, which catches a second price for
        // the same feature.
        EXPECT_TRUE(priced.insert(p.uid).second) << "priced twice: " << p.uid;
        EXPECT_TRUE(IsPlainAmount(p.price)) << p.uid << ": " << p.price;
        for (const auto& r : p.rules) {
            anyRule = true;
            EXPECT_TRUE(features_.count(r.uid)) << p.uid << " rule " << r.uid;
            EXPECT_TRUE(IsPlainAmount(r.price)) << p.uid << " rule " << r.uid;
        }
    }
    // Without this the rule checks would pass unnoticed on a document that has no rules, since
    // their loop would not run.
    EXPECT_TRUE(anyRule);
    for (const char* trim : {"trim-t1", "trim-t2", "trim-t3", "trim-t4"}) {
        EXPECT_TRUE(priced.count(trim)) << trim;
    }
}

TEST_P(SampleDocument, FillsEveryTextAreaAndPhotoModes) {
    const auto& ui = data_.content.configurator.ui;
    // Pointers to the lists inside data_, so nothing is copied. An area added to the interface
    // texts is checked only once it is entered here.
    const std::vector<const std::vector<Data_Label>*> areas = {
        &ui.ruleReasons, &ui.prompts,      &ui.reset, &ui.tutorial, &ui.summary, &ui.splashscreen,
        &ui.landscape,   &ui.ar,           &ui.cursors, &ui.environments, &ui.envSelection, &ui.share,
        &ui.photo,       &ui.views,        &ui.hotspots, &ui.toggleHotspots};
    std::set<std::string> ids;
    for (const auto* area : areas) {
        EXPECT_FALSE(area->empty());
        for (const auto& label : *area) {
            EXPECT_FALSE(label.value.empty()) << label.id;
            // The set is shared by all areas, so an id must be unique across the whole document
            // and not just within its own area.
            EXPECT_TRUE(ids.insert(label.id).second) << "label id used twice: " << label.id;
        }
    }
    for (const char* key : {"label-monthly-price", "label-total-price", "label-reserve-button", "title-summary",
                            "env-studio", "env-river", "env-nature", "reset-prompt", "label-button-reset"}) {
        EXPECT_TRUE(ids.count(key)) << key;
    }
    std::size_t photoModes = 0;
    for (const auto& label : ui.photo) photoModes += label.id.starts_with("photo-mode-") ? 1 : 0;
    EXPECT_EQ(photoModes, 3u);
    EXPECT_FALSE(data_.content.configurator.interactions.empty());
}

TEST_P(SampleDocument, ContentsUseEveryElementKindAndFeaturesPointAtThem) {
    std::set<std::string> contentIds;
    std::set<std::string> kinds;
    for (const auto& content : data_.content.configurator.contents) {
        contentIds.insert(content.contentId);
        for (const auto& element : content.elements) {
            // Must stop the test on a null element, since the next line dereferences it.
            ASSERT_NE(element, nullptr);
            const Data_ContentElement& e = *element;
            // Through a reference to a polymorphic type, typeid gives the type of the actual
            // object. An element whose kind the converter does not know stays a plain base and is
            // caught here.
            EXPECT_NE(typeid(e), typeid(Data_ContentElement)) << content.contentId << " has an unknown element";
            kinds.insert(element->type);
        }
    }
    // Equality works both ways: each of the seven kinds must occur somewhere in the contents, and
    // no other may.
    EXPECT_EQ(kinds, (std::set<std::string>{"h1", "h2", "small", "p", "img", "btn", "details"}));
    for (const auto& set : data_.content.configurator.configuration) {
        for (const auto& f : set.features) {
            // A feature without a content id is allowed; one that has an id must name an existing
            // content. The ids were all gathered in the loop above, so the order in the document
            // does not matter.
            if (!f.contentId.empty()) {
                EXPECT_TRUE(contentIds.count(f.contentId)) << f.uid << " -> " << f.contentId;
            }
        }
    }
}

TEST_P(SampleDocument, DefaultsAreCompleteAndSelectable) {
    ASSERT_TRUE(data_.content.configurator.defaults.has_value());
    const auto& d = *data_.content.configurator.defaults;
    // An empty array is enough here; only a missing or null one fails. The check also guards the
    // dereference when the ids are gathered below.
    ASSERT_TRUE(d.packages.has_value()) << "without the array the default configuration comes out empty";
    ASSERT_TRUE(d.accessories.has_value());
    // Single choices and lists go into one list, so that every default is looked up in the catalog
    // the same way.
    std::vector<std::string> ids = {d.trim, d.interior, d.wheels, d.color};
    ids.insert(ids.end(), d.packages->begin(), d.packages->end());
    ids.insert(ids.end(), d.accessories->begin(), d.accessories->end());
    for (const auto& id : ids) EXPECT_TRUE(features_.count(id)) << id;
    EXPECT_TRUE(d.trim.starts_with("trim-"));
    EXPECT_TRUE(d.color.starts_with("color-"));
}

INSTANTIATE_TEST_SUITE_P(Markets, SampleDocument,
                         testing::Values(MarketCase{"nb-NO", "NORMAL", true, "false", true},
                                         MarketCase{"da-DK", "ORDER", false, "false", false},
                                         MarketCase{"sv-SE", "NORMAL", false, "false", false},
                                         MarketCase{"en-US", "NORMAL", false, "true", false}),
                         [](const testing::TestParamInfo<MarketCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the hyphen is removed: nb-NO becomes nbNO. A locale
                             // without a hyphen would make erase throw, because find would then
                             // return npos.
                             std::string name = info.param.locale;
                             name.erase(name.find('-'), 1);
                             return name;
                         });

}  // namespace
}  // namespace Talvex::Data
