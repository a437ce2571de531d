/*
 * Runs a table of locale and text pairs through ParsePrice and compares both its return value and
 * the number it writes. The rows cover currency signs, group and decimal marks by culture, and
 * negatives written with parentheses or with a minus before or after. They also fix the bound:
 * 1,000,000,000,000 passes and one more is rejected.
 */
#include <gtest/gtest.h>

#include <string>

#include "Culture/CultureInfo.h"
#include "data/PriceText.h"

using Talvex::Data::ParsePrice;

namespace {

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
    {"en-US", "NaN", false, 0},
    {"en-US", "Infinity", false, 0},
    {"en-US", "12abc", false, 0},
    // The largest amount passes; past it a total could no longer be written without an exponent.
    {"en-US", "1,000,000,000,000", true, 1e12},
    {"en-US", "-1,000,000,000,000", true, -1e12},
    {"en-US", "1,000,000,000,001", false, 0},
    {"nb-NO", "125000000376186650000000000000", false, 0},
    // Bare digits, as hosts mostly write them, in any culture.
    {"nb-NO", "449900", true, 449900},
    {"de-DE", "0070", true, 70},
    {"en-US", "999999999999", true, 999999999999},
    {"en-US", "1000000000001", false, 0},
};

class PriceParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PriceParseTable, CurrencyRules) {
    const ParseCase& c = GetParam();
    // Starts at a value no row expects, so a rejected text must have had 0 written to it: leaving
    // the output untouched would fail the comparison below.
    double value = -1;
    EXPECT_EQ(ParsePrice(*Culture::CultureInfo::Find(c.locale), c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, PriceParseTable, ::testing::ValuesIn(kParses));

}  // namespace
