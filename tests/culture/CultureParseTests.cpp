/*
 * Runs one table-driven test over price and number texts, each read by a named culture under a
 * given set of style flags. A case holds either the number the text must yield or nullopt for a
 * text that must be refused, and the single test body branches on that. The first table covers
 * currency texts across cultures; the second sends other style sets through the same body to show
 * what they let in. A new parsing rule therefore needs another row, not another test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Culture/CultureInfo.h"

namespace {

using Culture::CultureInfo;
using Culture::NumberStyles;

// Macros and not constants, because the cases rely on adjacent string literals being joined at
// compile time.
#define NBSP "\u00A0"
#define NNBSP "\u202F"
#define MINUS "\u2212"

struct ParseCase {
    const char* culture;
    const char* text;
    NumberStyles styles;
    std::optional<double> expected;  // nullopt: must fail
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the struct's raw bytes. The brackets make leading and trailing spaces visible.
std::ostream& operator<<(std::ostream& os, const ParseCase& c) {
    return os << c.culture << " [" << c.text << "]";
}

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, AcceptsOrRejects) {
    const ParseCase& c = GetParam();
    // No case expects 12345, so a parser that leaves the output untouched fails on both paths: it
    // matches neither an expected number nor the zero of a failed parse.
    double value = 12345;
    const bool ok = CultureInfo::Get(c.culture).TryParse(c.text, c.styles, value);
    if (c.expected) {
        ASSERT_TRUE(ok);
        // The comparison is exact. Fractions such as .5 and .75 have exact binary forms, but 1e-5
        // does not, so that case holds only if the parser rounds to the same double as the
        // compiler.
        EXPECT_EQ(value, *c.expected);
    } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(value, 0);  // a failed parse leaves a neutral zero
    }
}

constexpr auto C = NumberStyles::Currency;
constexpr auto N = NumberStyles::Number;

// A separator's role depends on the culture: "1.234,75" is 1234.75 in da-DK, while en-US reads
// "1,234.50" as 1234.5. Sign, symbol and decimal separator may each appear once, which is why
// "-5-", "kr kr 5" and "1,2,3" fail in nb-NO.
INSTANTIATE_TEST_SUITE_P(
    CurrencyTexts, Parse,
    ::testing::Values(
        // Any width of space groups digits and pads the symbol.
        ParseCase{"nb-NO", "kr 499 901", C, 499901}, ParseCase{"nb-NO", "kr" NBSP "499" NBSP "901", C, 499901},
        ParseCase{"nb-NO", "kr" NNBSP "499" NNBSP "901", C, 499901}, ParseCase{"nb-NO", "499 901 kr", C, 499901},
        ParseCase{"nb-NO", "  kr 499 901,50  ", C, 499901.5}, ParseCase{"nb-NO", "499901", C, 499901},
        ParseCase{"sv-SE", "499" NBSP "901" NBSP "kr", C, 499901}, ParseCase{"sv-SE", "kr499 901", C, 499901},
        // Signs before, after, around the symbol; parentheses.
        ParseCase{"nb-NO", "(kr 499 901)", C, -499901}, ParseCase{"nb-NO", "-kr 499 901", C, -499901},
        ParseCase{"nb-NO", "kr -499 901", C, -499901}, ParseCase{"nb-NO", "kr" NBSP MINUS "499" NBSP "901", C, -499901},
        ParseCase{"nb-NO", "kr 499 901-", C, -499901}, ParseCase{"nb-NO", "+kr 1 235", C, 1235},
        ParseCase{"en-US", "($1,234.50)", C, -1234.5}, ParseCase{"en-US", "-$1,234", C, -1234},
        ParseCase{"en-US", "$-1,234", C, -1234}, ParseCase{"en-US", "1,234.5$", C, 1234.5},
        ParseCase{"en-US", "1,234-", C, -1234}, ParseCase{"en-US", ".5", C, 0.5}, ParseCase{"en-US", "5.", C, 5},
        ParseCase{"da-DK", "499.901" NBSP "kr.", C, 499901}, ParseCase{"da-DK", "kr. 1.234,75", C, 1234.75},
        ParseCase{"de-DE", "499.901 \u20AC", C, 499901}, ParseCase{"de-DE", "\u20AC 1.234,5", C, 1234.5},
        // Malformed texts.
        ParseCase{"nb-NO", "", C, std::nullopt}, ParseCase{"nb-NO", "abc", C, std::nullopt},
        ParseCase{"nb-NO", "   ", C, std::nullopt}, ParseCase{"nb-NO", "kr", C, std::nullopt},
        ParseCase{"nb-NO", "kr kr 5", C, std::nullopt}, ParseCase{"nb-NO", "(kr 5", C, std::nullopt},
        ParseCase{"nb-NO", "kr 5)", C, std::nullopt}, ParseCase{"nb-NO", "-(5)", C, std::nullopt},
        ParseCase{"nb-NO", "--5", C, std::nullopt}, ParseCase{"nb-NO", "-5-", C, std::nullopt},
        ParseCase{"nb-NO", "5 kr 5", C, std::nullopt}, ParseCase{"nb-NO", "1,2,3", C, std::nullopt},
        ParseCase{"en-US", "$5 $", C, std::nullopt}, ParseCase{"en-US", "1e3", C, std::nullopt},
        ParseCase{"en-US", "12abc", C, std::nullopt}, ParseCase{"en-US", ",5", C, std::nullopt},
        ParseCase{"en-US", "5 000", C, std::nullopt}));  // a space groups only where the culture groups with spaces

// Each style set admits its own syntax. None takes bare digits, so "42" passes but " 5" and "-5"
// do not; Integer refuses both the group and the decimal separator; Float adds the exponent, so
// "1.5e3" is 1500, but "2e" lacks its digits and 1e999 exceeds the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    StyleFlags, Parse,
    ::testing::Values(
        // Prices in the data document: numbers with the culture's separators, no symbol.
        ParseCase{"nb-NO", "499 900", N, 499900}, ParseCase{"nb-NO", "499900,5", N, 499900.5},
        ParseCase{"da-DK", "1.234,5", N, 1234.5}, ParseCase{"en-US", " -1,234.5 ", N, -1234.5},
        ParseCase{"nb-NO", "kr 5", N, std::nullopt}, ParseCase{"en-US", "(5)", N, std::nullopt},
        ParseCase{"en-US", "1,234", NumberStyles::Integer, std::nullopt},
        ParseCase{"en-US", "1.5", NumberStyles::Integer, std::nullopt},
        ParseCase{"en-US", " 5", NumberStyles::None, std::nullopt}, ParseCase{"en-US", "-5", NumberStyles::None, std::nullopt},
        ParseCase{"en-US", "42", NumberStyles::None, 42},
        ParseCase{"en-US", "1.5e3", NumberStyles::Float, 1500}, ParseCase{"en-US", "1E-05", NumberStyles::Float, 1e-5},
        ParseCase{"en-US", "2e", NumberStyles::Float, std::nullopt},
        ParseCase{"en-US", "1e999", NumberStyles::Float, std::nullopt}));  // out of range is not a price

}  // namespace
