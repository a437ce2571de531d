#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pricing/RegistrationTax.h"

using namespace Talvex::Pricing;

namespace {

struct TaxCase {
    const char* name;
    const char* locale;
    std::vector<PricedFeature> features;
    double expectedTotal;
};

// Worked out by hand. Norway: v = float(base - 2400 - 1237.6 - 500000), 0 if negative;
// tax = ceil(float(12.5 * weight + 0.25 * v)). Denmark: a = float(base - 4280 - 40500);
// low = min(a, 67800), mid = max(min(a, 210600) - 67800, 0), high = max(a - 210600, 0);
// tax = ceil(max(float((1.5 high + 0.25 low + 0.85 mid - 22600) * 0.4 - 165000), 0)).
const TaxCase kCases[] = {
    // base 450000 < 503637.6, so v = 0; weight 2008.6: 12.5 * 2008.6 = 25107.5 -> 25108.
    {"NorwayTrimT4Alone", "nb-NO", {{"trim-t4", 450000}}, 450000 + 25108},
    // base 600000: v = float(96362.4) = 96362.3984375; 25107.5 + 0.25 * v = 49198.099609375,
    // float 49198.1015625 -> 49199.
    {"NorwayAboveThreshold", "nb-NO", {{"trim-t4", 600000}}, 600000 + 49199},
    // A feature outside the tax set (acc-charger-us) adds to the sum but not to the base; one
    // inside it without a weight (color-c02) adds to the base only. Base 590000 + 10000 = 600000
    // and weight 2008.6 as above: tax 49199.
    {"NorwayTaxSetAndWeights", "nb-NO", {{"trim-t4", 590000}, {"color-c02", 10000}, {"acc-charger-us", 5000}},
     605000 + 49199},
    // Weights add up: 2008.6 + 17.8 (wheels-w3) = 2026.4 kg, base 594600 (the sample's default
    // configuration): v = float(90962.4) = 90962.3984375; 25330 + 22740.599609375 =
    // 48070.599609375, float 48070.6015625 -> 48071.
    {"NorwayWeightsAddUp", "nb-NO", {{"trim-t1", 575000}, {"wheels-w3", 19600}}, 594600 + 48071},
    // Single precision decides: base 503639.6016, v = float(2.0016) = 2.00160002708...;
    // 25107.5 + 0.5004000068 = 25108.0004000068, which float rounds to 25108.0 -> 25108
    // (in double precision throughout it would be 25109).
    {"NorwaySinglePrecisionStep", "nb-NO", {{"trim-t4", 503639.6016}}, 503639.6016 + 25108},
    // base 100000: a = 55220, low bracket: (0.25 * 55220 - 22600) * 0.4 - 165000 < 0 -> no tax.
    {"DenmarkBase100000", "da-DK", {{"trim-t4", 100000}}, 100000},
    // base 200000: a = 155220, low 67800, mid 87420: (16950 + 74307 - 22600) * 0.4 - 165000 =
    // -137537.2 -> no tax.
    {"DenmarkMiddleBracket", "da-DK", {{"trim-t4", 200000}}, 200000},
    // base 800000: a = 755220, low 67800, mid 142800, high 544620:
    // (816930 + 16950 + 121380 - 22600) * 0.4 - 165000 = 373064 - 165000 = 208064.
    {"DenmarkHighBracket", "da-DK", {{"trim-t4", 800000}}, 800000 + 208064},
    // The high bracket does not pay before the deduction is used up: base 300000, a = 255220,
    // high 44620: (66930 + 138330 - 22600) * 0.4 - 165000 = -91936 -> no tax.
    {"DenmarkHighBracketBelowDeduction", "da-DK", {{"trim-t4", 300000}}, 300000},
    // Single precision decides: base 455380.001, a = float(410600.001) = 410600, high 200000:
    // (300000 + 138330 - 22600) * 0.4 - 165000 = 1292 exactly (in double throughout, 1292.0006
    // would round up to 1293).
    {"DenmarkSinglePrecisionStep", "da-DK", {{"trim-t4", 455380.001}}, 455380.001 + 1292},
    // Only the Danish tax set counts: acc-basket is taxed in Norway only. Base 800000 as above.
    {"DenmarkTaxSet", "da-DK", {{"trim-t4", 800000}, {"acc-basket", 4990}}, 804990 + 208064},
    {"UnitedStatesNoTax", "en-US", {{"trim-t4", 800000}, {"wheels-w4", 1500}}, 801500},
    // The market is the locale's region, whatever the language or the letter case: Nynorsk,
    // English and Northern Sami in Norway pay the Norwegian tax (25108 as in NorwayTrimT4Alone),
    // English in Denmark the Danish one (208064 as in DenmarkHighBracket).
    {"NynorskInNorway", "nn-NO", {{"trim-t4", 450000}}, 450000 + 25108},
    {"EnglishInNorway", "en-NO", {{"trim-t4", 450000}}, 450000 + 25108},
    {"SamiInNorway", "se-NO", {{"trim-t4", 450000}}, 450000 + 25108},
    {"LowerCaseRegion", "nb-no", {{"trim-t4", 450000}}, 450000 + 25108},
    {"EnglishInDenmark", "en-DK", {{"trim-t4", 800000}}, 800000 + 208064},
    // Danish outside Denmark (Greenland), and a language without a region, pay none.
    {"DanishInGreenlandNoTax", "da-GL", {{"trim-t4", 800000}}, 800000},
    {"NorwegianWithoutRegionNoTax", "nb", {{"trim-t4", 450000}}, 450000},
    {"MalformedLocaleNoTax", "nb_NO", {{"trim-t4", 450000}}, 450000},
    {"EmptyConfiguration", "en-US", {}, 0},
};

class TaxTable : public ::testing::TestWithParam<TaxCase> {};

TEST_P(TaxTable, TotalIncludesRegistrationTax) {
    const TaxCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ConfigurationPrice(c.locale, c.features), c.expectedTotal);
}

INSTANTIATE_TEST_SUITE_P(Markets, TaxTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegistrationTax, NorwayWithNothingTaxableStillPaysForWeight) {
    // An empty base is below the threshold; 12.5 * 1730 = 21625 exactly.
    EXPECT_EQ(RegistrationTax::Norway(0, 1730), 21625);
    EXPECT_EQ(RegistrationTax::Norway(0, 0), 0);
}

TEST(RegistrationTax, DictionariesHoldTheMarketsIds) {
    EXPECT_EQ(RegistrationTax::NorwayTaxDictionary().size(), 84u);
    EXPECT_EQ(RegistrationTax::DenmarkTaxDictionary().size(), 63u);
    EXPECT_EQ(RegistrationTax::NorwayWeightDictionary().size(), 14u);
    EXPECT_TRUE(RegistrationTax::NorwayTaxDictionary().contains("acc-pp-11k-wall-no"));
    EXPECT_FALSE(RegistrationTax::DenmarkTaxDictionary().contains("acc-pp-11k-wall-no"));
    EXPECT_FALSE(RegistrationTax::NorwayTaxDictionary().contains("acc-charger-us"));
    EXPECT_DOUBLE_EQ(RegistrationTax::NorwayWeightDictionary().at("acc-key-fob"), 0.016);
}

}  // namespace
