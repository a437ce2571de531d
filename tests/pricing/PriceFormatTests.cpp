/*
 * Runs price formatting and parsing through tables of locales, without a configurator around them.
 * Each case looks up a culture by its locale and passes it to the format or parse call. Amounts
 * are formatted whole but may be parsed with decimals, and an unknown locale still gets a usable
 * culture.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/Log.h"
#include "pricing/PriceFormat.h"

using namespace Talvex::Pricing;

namespace {

struct FormatCase {
    const char* locale;
    const char* formatted;  // GetLocalizedPrice(499900.6)
};

// The culture tables' currency conventions; U+00A0 is "\u00a0", the euro sign "\u20ac".
const FormatCase kFormats[] = {
    {"nb-NO", "kr\u00a0499\u00a0901"},
    {"da-DK", "499.901\u00a0kr."},
    {"sv-SE", "499\u00a0901\u00a0kr"},
    {"en-US", "$499,901"},
    {"de-DE", "499.901\u00a0\u20ac"},
};

class PriceFormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PriceFormatTable, RoundsToWholeAmountAndParsesBack) {
    // 499900.6 is rounded up before it is written, so parsing the text gives 499901 and not the
    // amount that went in.
    const auto& culture = PriceCulture(GetParam().locale);
    const std::string text = FormatPrice(culture, 499900.6);
    EXPECT_EQ(text, GetParam().formatted);
    double back = -1;
    EXPECT_TRUE(ParsePrice(culture, text, back)) << text;
    EXPECT_EQ(back, 499901);
}

INSTANTIATE_TEST_SUITE_P(Cultures, PriceFormatTable, ::testing::ValuesIn(kFormats));

struct ParseCase {
    const char* locale;
    const char* text;
    bool ok;
    double value;
};

const ParseCase kParses[] = {
    {"en-US", "  $1,234.50  ", true, 1234.5},
    {"en-US", "($1,234)", true, -1234},
    {"en-US", "-$1,234", true, -1234},
    {"en-US", "1234-", true, -1234},
    {"en-US", "1,234", true, 1234},
    {"nb-NO", "kr 12 900", true, 12900},
    {"nb-NO", "12 900,50", true, 12900.5},
    {"de-DE", "1.234,5 \u20ac", true, 1234.5},
    {"en-US", "", false, 0},
    {"en-US", "abc", false, 0},
    {"en-US", "$1,2a4", false, 0},
    {"en-US", "1e5", false, 0},  // no exponent in prices
};

class PriceParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PriceParseTable, CurrencyRules) {
    const ParseCase& c = GetParam();
    // Starts at -1, a value no case expects, so the check below shows that a refused text sets the
    // result to 0 and does not leave it alone.
    double value = -1;
    EXPECT_EQ(ParsePrice(PriceCulture(c.locale), c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, PriceParseTable, ::testing::ValuesIn(kParses));

TEST(PriceCulture, UnknownLocaleFallsBackToInvariantWithOneLine) {
    Engine::LogCapture log;
    const auto& culture = PriceCulture("xx-NOWHERE");
    EXPECT_TRUE(culture.IsInvariant());
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.Contains("xx-NOWHERE"));
    // Prices still show, without decimals.
    const std::string text = FormatPrice(culture, 1234.6);
    // Looks only for the digits, 1234.6 rounded to 1,235, so whatever currency sign surrounds them
    // does not matter.
    EXPECT_NE(text.find("1,235"), std::string::npos) << text;
}

}  // namespace
