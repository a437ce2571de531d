/*
 * Tests how CultureInfo turns numbers into text and back. Parameterised suites hold tables of
 * expected texts for five cultures, for rounding and for the general format, and the plain tests
 * cover minus signs, decimals, unsupported formats and the invariant culture. Round trips parse
 * the formatted text again, so the writer and the parser are checked against each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "Culture/CultureInfo.h"
#include "Engine/Log.h"

namespace {

using Culture::CultureInfo;
using Culture::NumberStyles;

// Spaces as CLDR writes them, spelled out so the expectations stay readable.
#define NBSP "\u00A0"
// A macro and not a constant, because neighbouring string literals are joined at compile time:
// MINUS "1" NBSP "235" is one string.
#define MINUS "\u2212"

struct MarketCase;
std::ostream& operator<<(std::ostream& os, const MarketCase& c);

struct MarketCase {
    const char* culture;
    const char* currency;      // 499900.6 as "C0"
    const char* number;        // 1234567.5 as "N0"
    const char* general[3];    // 0.1, 25108, 1234567.5 as "G"
};

// gtest prints a parameter through this operator, so a failure names the culture instead of
// dumping bytes.
std::ostream& operator<<(std::ostream& os, const MarketCase& c) { return os << c.culture; }

class MarketFormats : public ::testing::TestWithParam<MarketCase> {};

TEST_P(MarketFormats, FormatsCurrencyNumberAndGeneral) {
    const MarketCase& c = GetParam();
    const CultureInfo& culture = CultureInfo::Get(c.culture);
    // Shows that the culture asked for was found and not replaced by another.
    EXPECT_EQ(culture.Name(), c.culture);
    EXPECT_EQ(culture.Format(499900.6, "C0"), c.currency);
    EXPECT_EQ(culture.Format(1234567.5, "N0"), c.number);
    EXPECT_EQ(culture.Format(0.1, "G"), c.general[0]);
    EXPECT_EQ(culture.Format(25108, "G"), c.general[1]);
    EXPECT_EQ(culture.Format(1234567.5, "G"), c.general[2]);
}

TEST_P(MarketFormats, FormattedTextsParseBack) {
    const MarketCase& c = GetParam();
    const CultureInfo& culture = CultureInfo::Get(c.culture);
    // Starts at a value that no check expects, so an output left unwritten fails.
    double value = -1;
    ASSERT_TRUE(culture.TryParse(c.currency, NumberStyles::Currency, value)) << c.currency;
    // C0 keeps no decimals, so 499900.6 was written as 499901 and only that can be read back.
    EXPECT_EQ(value, 499901);
    // The table has no negative currency text, so the sign's place in each culture is checked only
    // by this round trip.
    ASSERT_TRUE(culture.TryParse(culture.Format(-499900.6, "C0"), NumberStyles::Currency, value));
    EXPECT_EQ(value, -499901);
    ASSERT_TRUE(culture.TryParse(c.number, NumberStyles::Number, value)) << c.number;
    EXPECT_EQ(value, 1234568);
    ASSERT_TRUE(culture.TryParse(c.general[2], NumberStyles::Number, value));
    // The general format keeps the fraction, so the value returns unrounded, unlike the N0 text
    // above.
    EXPECT_EQ(value, 1234567.5);
}

INSTANTIATE_TEST_SUITE_P(
    Cultures, MarketFormats,
    ::testing::Values(
        MarketCase{"nb-NO", "kr" NBSP "499" NBSP "901", "1" NBSP "234" NBSP "568", {"0,1", "25108", "1234567,5"}},
        MarketCase{"da-DK", "499.901" NBSP "kr.", "1.234.568", {"0,1", "25108", "1234567,5"}},
        MarketCase{"sv-SE", "499" NBSP "901" NBSP "kr", "1" NBSP "234" NBSP "568", {"0,1", "25108", "1234567,5"}},
        MarketCase{"en-US", "$499,901", "1,234,568", {"0.1", "25108", "1234567.5"}},
        MarketCase{"de-DE", "499.901" NBSP "\u20AC", "1.234.568", {"0,1", "25108", "1234567,5"}}),
    [](const auto& info) {
        // gtest allows only letters, digits and underscores in a test name, so nb-NO becomes nbNO.
        std::string n = info.param.culture;
        n.erase(n.find('-'), 1);
        return n;
    });

struct RoundingCase {
    double value;
    const char* n0;
};

std::ostream& operator<<(std::ostream& os, const RoundingCase& c) { return os << c.value; }

// The cases include exact halves: 2.5 gives 3 and -2.5 gives -3, where rounding to even would give
// 2 and -2.
class HalfAwayFromZero : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(HalfAwayFromZero, RoundsNumberAndCurrency) {
    const CultureInfo& enUS = CultureInfo::Get("en-US");
    const auto& c = GetParam();
    EXPECT_EQ(enUS.Format(c.value, "N0"), c.n0);
    std::string currency = c.n0;
    // The symbol goes after a minus sign, so "-3" becomes "-$3" and "1,234" becomes "$1,234".
    currency.insert(currency[0] == '-' ? 1 : 0, "$");
    EXPECT_EQ(enUS.Format(c.value, "C0"), currency);
}

INSTANTIATE_TEST_SUITE_P(Values, HalfAwayFromZero,
                         ::testing::Values(RoundingCase{0.5, "1"}, RoundingCase{1.5, "2"}, RoundingCase{2.5, "3"},
                                           RoundingCase{-2.5, "-3"}, RoundingCase{2.4999, "2"},
                                           RoundingCase{1234.4, "1,234"}, RoundingCase{0.0, "0"}));

TEST(CultureFormat, NegativeNumbersUseTheCulturesMinusSign) {
    // The half rounds away from zero before grouping, so 1234.5 becomes 1235. The sign is U+2212,
    // not the ASCII hyphen that en-US uses below.
    EXPECT_EQ(CultureInfo::Get("sv-SE").Format(-1234.5, "N0"), MINUS "1" NBSP "235");
    EXPECT_EQ(CultureInfo::Get("nb-NO").Format(-0.5, "G"), MINUS "0,5");
    EXPECT_EQ(CultureInfo::Get("en-US").Format(-0.5, "G"), "-0.5");
}

TEST(CultureFormat, DecimalsAfterTheFormatLetter) {
    const CultureInfo& enUS = CultureInfo::Get("en-US");
    EXPECT_EQ(enUS.Format(1234.5, "N2"), "1,234.50");
    EXPECT_EQ(enUS.Format(1234.5, "n1"), "1,234.5");
    EXPECT_EQ(enUS.Format(1234.5, "C"), "$1,234.50");  // the currency's own digits
    // 1234.125 has an exact binary form, so this is a true tie, and it goes up to .13.
    EXPECT_EQ(enUS.Format(1234.125, "C2"), "$1,234.13");
    EXPECT_EQ(enUS.Format(1234.5, "c0"), enUS.FormatCurrency(1234.5, 0));
}

TEST(CultureFormat, UnsupportedFormatLogsAndFallsBackToGeneral) {
    Engine::LogCapture log;
    EXPECT_EQ(CultureInfo::Get("en-US").Format(1234.5, "X7"), "1234.5");
    // The letter is known here, but a precision of three digits is refused as well. Each of the
    // two calls logs one error.
    EXPECT_EQ(CultureInfo::Get("en-US").Format(1234.5, "N123"), "1234.5");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
}

struct GeneralCase {
    double value;
    const char* text;
};

// Prints the expected text, which identifies the case better than a rounded double would.
std::ostream& operator<<(std::ostream& os, const GeneralCase& c) { return os << c.text; }

class GeneralFormat : public ::testing::TestWithParam<GeneralCase> {};

// Plain notation up to 15 integer digits (or as many as the shortest digits
// need), exponent form from 1E+15 and below 1E-04.
TEST_P(GeneralFormat, ShortestRoundTripLayout) {
    EXPECT_EQ(CultureInfo::Get("en-US").FormatGeneral(GetParam().value), GetParam().text);
}

// 1e15 has 16 integer digits but needs only one, so it takes the exponent form. 12345678901234567
// needs all 17 of its digits and stays plain; it ends in 8 because doubles of that size are 2
// apart. 123456789012345680 has 18 integer digits for 17 needed ones and goes back to the
// exponent.
INSTANTIATE_TEST_SUITE_P(
    Values, GeneralFormat,
    ::testing::Values(GeneralCase{0, "0"}, GeneralCase{0.1, "0.1"}, GeneralCase{1.0 / 3, "0.3333333333333333"},
                      GeneralCase{503637.6, "503637.6"}, GeneralCase{1e14, "100000000000000"},
                      GeneralCase{1e15, "1E+15"}, GeneralCase{123456789012345680.0, "1.2345678901234568E+17"},
                      GeneralCase{12345678901234567.0, "12345678901234568"}, GeneralCase{0.0001, "0.0001"},
                      GeneralCase{0.00001, "1E-05"}, GeneralCase{-1.5e-7, "-1.5E-07"},
                      GeneralCase{std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
                      GeneralCase{std::numeric_limits<double>::quiet_NaN(), "NaN"},
                      GeneralCase{-std::numeric_limits<double>::infinity(), "-\u221E"}));

TEST(CultureFormat, GeneralTextReadsBackAsTheSameDouble) {
    // The values include hard cases: 9007199254740993 is 2^53 + 1, which the compiler already
    // rounds to a neighbouring double, and 5e-324 is the smallest positive double.
    const double values[] = {0.1, 0.7, 25108, 1234567.5, 503637.6 + 25108, 1.0 / 3, 2.0 / 3e9, 9007199254740993.0,
                             6.02214076e23, 5e-324, -42.125};
    for (const char* name : {"en-US", "nb-NO", "sv-SE"}) {
        const CultureInfo& culture = CultureInfo::Get(name);
        for (double v : values) {
            const std::string text = culture.FormatGeneral(v);
            double back = 0;
            ASSERT_TRUE(culture.TryParse(text, NumberStyles::Float, back)) << name << " " << text;
            // Compared exactly and without a tolerance, since the shortest text must still
            // identify one double.
            EXPECT_EQ(back, v) << name << " " << text;
            // The general format never groups digits, so the culture's separator must not appear
            // even in the long numbers.
            EXPECT_EQ(text.find(culture.GroupSeparator()), std::string::npos) << text;
        }
    }
}

TEST(CultureFormat, InvariantCulture) {
    const CultureInfo& inv = CultureInfo::Invariant();
    EXPECT_TRUE(inv.IsInvariant());
    // U+00A4 is the generic currency sign, used here because no real currency belongs to this
    // culture.
    EXPECT_EQ(inv.CurrencySymbol(), "\u00A4");
    // A no-break space stands between the symbol and the number, unlike the en-US form "$499,901".
    EXPECT_EQ(inv.Format(499900.6, "C0"), "\u00A4" NBSP "499,901");
    EXPECT_EQ(inv.Format(499900.6, "N0"), "499,901");
    EXPECT_EQ(inv.Format(1234567.5, "G"), "1234567.5");
}

}  // namespace
