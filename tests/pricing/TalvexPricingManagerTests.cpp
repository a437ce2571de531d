/*
 * Drives the pricing manager inside a configurator world started from a fixture document. A test
 * first writes the locale, prices and rules into the document, then starts the world, loads a
 * configuration and reads prices back as numbers and as text. Other tests reach the manager
 * through the registered services, for a language change or a monthly price from the host. The
 * document has to be complete before the start; a later one counts once the prices are reset.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/Services.h"
#include "bridges/BridgeServices.h"
#include "data/LanguageChangeServices.h"
#include "support/ConfiguratorWorld.h"

using namespace Talvex;

namespace {

// The world is not started by the fixture, so each test can fill in the document before it calls
// Start.
struct PricingFixture : ::testing::Test {
    Testing::ConfiguratorWorld world;
    Testing::FixtureDocument document;
    Engine::LogCapture log;  // the fixture has no product framework to show the car

    void Start() { ASSERT_TRUE(world.Start(document.Json())); }
    double Price(const std::string& id) const { return world.pricing->GetCurrentPrice(id).price; }
};

TEST_F(PricingFixture, FirstSelectedPriceRuleWins) {
    // Rules are tried in the order written here. With both packages loaded the first one gives
    // 800, although the second would be cheaper at 600.
    document.Price("acc-floor-mat-set", "1000", {{"package-p1", "800"}, {"package-premium-t3", "600"}});
    Start();
    world.Load({"trim-t4", "package-p1", "package-premium-t3", "acc-floor-mat-set"});
    EXPECT_EQ(Price("acc-floor-mat-set"), 800);
    EXPECT_EQ(world.pricing->GetCurrentPrice("acc-floor-mat-set").localized, "kr\u00a0800");
    world.Load({"trim-t4", "package-premium-t3", "acc-floor-mat-set"});
    EXPECT_EQ(Price("acc-floor-mat-set"), 600);
    world.Load({"trim-t4", "acc-floor-mat-set"});
    EXPECT_EQ(Price("acc-floor-mat-set"), 1000);
    EXPECT_EQ(world.pricing->GetCurrentPrice("acc-floor-mat-set").localized, "kr\u00a01\u00a0000");
}

TEST_F(PricingFixture, FeatureTheRulesSelectCountsForPriceRules) {
    // With trim-t1 the fixture's rules report acc-snow-chains as SELECTED without it being in
    // the configuration.
    document.Price("wheels-w3", "1000", {{"acc-snow-chains", "500"}});
    Start();
    world.Load({"trim-t1", "wheels-w3"});
    // Guards the premise: the discount below must come from a feature the rules select, not from
    // one that was loaded.
    ASSERT_FALSE(world.configuration->CurrentConfiguration().Contains("acc-snow-chains"));
    EXPECT_EQ(Price("wheels-w3"), 500);
    // Changing the trim ends that rule selection, so the price returns from 500 to the feature's
    // own 1000.
    world.Select("trim-t4");
    EXPECT_EQ(Price("wheels-w3"), 1000);
}

TEST_F(PricingFixture, FeatureWithoutPriceDataCostsNothing) {
    document.locale = "en-US";
    document.Price("trim-t4", "1000");
    Start();
    world.Load({"trim-t4", "color-c13"});
    const auto price = world.pricing->GetCurrentPrice("color-c13");
    EXPECT_EQ(price.price, 0);
    // The missing text is what tells a feature without price data from one priced at 0.
    EXPECT_FALSE(price.localized.has_value());
    // The en-US locale adds no tax, so the total is the trim's price alone.
    EXPECT_EQ(world.pricing->GetCurrentConfigurationPrice(), 1000);
}

// Prices are those of loaded features: a document entry for an id no asset has is no price, and
// amounts shared by several features and rules keep one text each.
TEST_F(PricingFixture, OnlyLoadedFeaturesArePricedAndSharedAmountsReadAlike) {
    document.Price("no-such-feature", "700");
    document.Price("trim-t4", "1000", {{"wheels-w3", "700"}});
    document.Price("color-c13", "700");
    Start();
    world.Load({"trim-t4", "wheels-w3", "color-c13"});
    const auto ghost = world.pricing->GetCurrentPrice("no-such-feature");
    EXPECT_EQ(ghost.price, 0);
    EXPECT_FALSE(ghost.localized.has_value());
    // The trim's own price is 1000; the loaded wheels trigger its rule and bring it to 700, the
    // same amount as the colour.
    EXPECT_EQ(world.pricing->GetCurrentPrice("trim-t4").price, 700);
    EXPECT_EQ(world.pricing->GetCurrentPrice("trim-t4").localized, world.pricing->GetCurrentPrice("color-c13").localized);
    EXPECT_EQ(world.pricing->GetCurrentPrice("color-c13").localized, "kr 700");
}

struct TotalCase {
    const char* locale;
    const char* trimPrice;
    double total;
    const char* localized;
};

// trim-t4 weighs 2008.6 kg. nb-NO: base 450000 is under the threshold, tax 12.5 * 2008.6 =
// 25107.5 -> 25108. da-DK: base 800000, tax 208064 (see RegistrationTaxTests). Elsewhere none.
const TotalCase kTotals[] = {
    {"nb-NO", "450000", 475108, "kr\u00a0475\u00a0108"},
    {"da-DK", "800000", 1008064, "1.008.064\u00a0kr."},
    {"en-US", "450000", 450000, "$450,000"},
    {"sv-SE", "450000", 450000, "450\u00a0000\u00a0kr"},
};

class TotalTable : public ::testing::TestWithParam<TotalCase> {};

TEST_P(TotalTable, ConfigurationTotalWithTax) {
    const TotalCase& c = GetParam();
    // This suite does not use PricingFixture, so it makes its own capture, and does so before the
    // world in order to cover the start as well.
    Engine::LogCapture log;
    Testing::ConfiguratorWorld world;
    Testing::FixtureDocument document;
    document.locale = c.locale;
    document.Price("trim-t4", c.trimPrice);
    ASSERT_TRUE(world.Start(document.Json()));
    world.Load({"trim-t4"});
    EXPECT_DOUBLE_EQ(world.pricing->GetCurrentConfigurationPrice(), c.total);
    EXPECT_EQ(world.pricing->GetCurrentConfigurationLocalizedPrice(), c.localized);
}

INSTANTIATE_TEST_SUITE_P(Markets, TotalTable, ::testing::ValuesIn(kTotals));

// The anonymous namespace keeps this type apart from the one of the same name in the price format
// tests.
struct FormatCase {
    const char* locale;
    const char* formatted;  // GetLocalizedPrice(499900.6)
};

// U+00A0 is "\u00a0", the euro sign "\u20ac".
const FormatCase kFormats[] = {
    {"nb-NO", "kr\u00a0499\u00a0901"}, {"da-DK", "499.901\u00a0kr."}, {"sv-SE", "499\u00a0901\u00a0kr"},
    {"en-US", "$499,901"},             {"de-DE", "499.901\u00a0\u20ac"},
};

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, WholeAmountInTheDocumentsCultureAndBack) {
    Engine::LogCapture log;
    Testing::ConfiguratorWorld world;
    Testing::FixtureDocument document;
    document.locale = GetParam().locale;
    ASSERT_TRUE(world.Start(document.Json()));
    // The document sets only a locale and no prices, as formatting an amount depends on the
    // culture alone.
    const std::string text = world.pricing->GetLocalizedPrice(499900.6);
    EXPECT_EQ(text, GetParam().formatted);
    double back = -1;
    EXPECT_TRUE(world.pricing->TryGetUnlocalizedPrice(text, back)) << text;
    EXPECT_EQ(back, 499901);
    EXPECT_FALSE(world.pricing->TryGetUnlocalizedPrice("kr abc", back));
    // A refused text resets the result to 0; the 499901 from the successful parse does not
    // survive.
    EXPECT_EQ(back, 0);
}

INSTANTIATE_TEST_SUITE_P(Cultures, FormatTable, ::testing::ValuesIn(kFormats));

TEST_F(PricingFixture, UnknownLocaleFormatsInvariantWithOneLine) {
    document.locale = "xx-NOWHERE";
    document.Price("trim-t4", "1000");
    Start();
    world.Load({"trim-t4"});
    const std::string total = world.pricing->GetCurrentConfigurationLocalizedPrice();
    EXPECT_NE(total.find("1,000"), std::string::npos) << total;
    // 12.4 is rounded to 12, so both calls must give the same text.
    EXPECT_EQ(world.pricing->GetLocalizedPrice(12.4), world.pricing->GetLocalizedPrice(12));
    EXPECT_TRUE(world.pricing->CultureInfo().IsInvariant());
    // Several prices were formatted above, yet the fallback is reported only once.
    EXPECT_EQ(log.Count("prices are formatted in the invariant culture"), 1u);
}

TEST_F(PricingFixture, ResetPricesFollowsANewDocument) {
    document.Price("trim-t4", "1000");
    Start();
    // Reads the Norwegian price first, so a price or text kept from the old document would show up
    // in the checks after the reset.
    EXPECT_EQ(world.pricing->GetCurrentPrice("trim-t4").localized, "kr\u00a01\u00a0000");
    Testing::FixtureDocument danish;
    danish.locale = "da-DK";
    danish.Price("trim-t4", "2500");
    ASSERT_TRUE(world.data->InitData(danish.Json()));
    // The language change reaches the pricing manager through the typed services.
    auto* reset = Engine::Services::Get<Data::IPriceReset>();
    ASSERT_NE(reset, nullptr);
    // Loading the new document is followed by this call, after which amount, text and culture must
    // all come from the Danish one.
    reset->ResetPrices();
    EXPECT_EQ(world.pricing->GetCurrentPrice("trim-t4").price, 2500);
    EXPECT_EQ(world.pricing->GetCurrentPrice("trim-t4").localized, "2.500\u00a0kr.");
    EXPECT_EQ(world.pricing->CultureInfo().Name(), "da-DK");
}

TEST_F(PricingFixture, MonthlyPriceReachesListenersFromTheHost) {
    Start();
    // Must be harmless without a listener, and the amount is not replayed later: the list checked
    // below holds only the two prices sent after subscribing.
    world.pricing->SetMonthlyPrice(10);  // nobody listens yet
    std::vector<double> heard;
    world.pricing->MonthlyPriceChanged.Add(Engine::EventKey::Tag(this), [&](double price) { heard.push_back(price); });
    world.pricing->SetMonthlyPrice(4990.5);
    // The bridge's inbound SetMonthlyPrice arrives as a single-precision number.
    auto* receiver = Engine::Services::Get<Bridges::IMonthlyPriceReceiver>();
    ASSERT_NE(receiver, nullptr);
    // 3990.25 is exact in single precision, so it can be compared with the double without a
    // tolerance.
    receiver->SetMonthlyPrice(3990.25f);
    EXPECT_EQ(heard, (std::vector<double>{4990.5, 3990.25}));

    // Hides the fixture's capture in this scope, so the count covers only the three bad amounts:
    // NaN and both infinities.
    Engine::LogCapture log;
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) receiver->SetMonthlyPrice(bad);
    EXPECT_EQ(heard.size(), 2u) << "a price that is no finite amount reaches no display";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 3u);
}

}  // namespace
