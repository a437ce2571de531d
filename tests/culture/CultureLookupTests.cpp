/*
 * Checks how culture names are resolved. A known name gives one cached object whatever its letter
 * case; for an unknown one Find returns null, while Get falls back to the invariant culture and
 * logs a warning. The region is read from the name's syntax alone and logs nothing. Each test
 * opens its LogCapture before its lookups, so the counts cover the lines those lookups write.
 */
#include <gtest/gtest.h>

#include "Culture/CultureInfo.h"
#include "Engine/Log.h"

namespace {

using Culture::CultureInfo;

TEST(CultureLookup, KnownNamesAreCachedAndCanonical) {
    Engine::LogCapture log;
    const CultureInfo& a = CultureInfo::Get("nb-NO");
    const CultureInfo& b = CultureInfo::Get("NB-no");
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(b.Name(), "nb-NO");
    EXPECT_FALSE(a.IsInvariant());
    EXPECT_EQ(a.CurrencyCode(), "NOK");
    EXPECT_EQ(CultureInfo::Get("da-DK").CurrencySymbol(), "kr.");
    EXPECT_EQ(CultureInfo::Find("sv-SE"), &Culture::Get("sv-SE"));
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST(CultureLookup, EmptyNameIsTheInvariantCultureWithoutWarning) {
    Engine::LogCapture log;
    EXPECT_EQ(&CultureInfo::Get(""), &CultureInfo::Invariant());
    EXPECT_EQ(log.Entries().size(), 0u);
}

class UnknownCulture : public ::testing::TestWithParam<const char*> {};

TEST_P(UnknownCulture, FallsBackToInvariantWithOneWarning) {
    Engine::LogCapture log;
    // Find runs inside the same capture as Get, so the single warning counted below is the total
    // for both calls.
    EXPECT_EQ(CultureInfo::Find(GetParam()), nullptr);
    const CultureInfo& c = CultureInfo::Get(GetParam());
    EXPECT_EQ(&c, &CultureInfo::Invariant());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_EQ(log.Entries().size(), 1u);
    // The half is rounded up, 1500.5 to 1,501, where rounding to even would give 1,500; the sign
    // is the generic currency sign.
    EXPECT_EQ(c.Format(1500.5, "C0"), "\u00A4\u00A01,501");  // still formats
}

INSTANTIATE_TEST_SUITE_P(Names, UnknownCulture,
                         ::testing::Values("xx-YY", "en-XX", "nb_NO", "nb-NO ", "not a culture", "und"));

// The region comes from the name's syntax, not from the tables: "en-NO" has no culture data of
// its own in every ICU, and is still a Norwegian market.
TEST(CultureLookup, TheRegionIsTheNamesRegionSubtag) {
    struct Case {
        const char* name;
        const char* region;
    };
    // A script subtag is skipped, so nb-Latn-NO gives NO, and a three-digit region such as 419
    // counts too.
    const Case cases[] = {
        {"nb-NO", "NO"}, {"nn-NO", "NO"}, {"en-NO", "NO"}, {"se-NO", "NO"}, {"NB-no", "NO"},
        {"nb-Latn-NO", "NO"}, {"da-DK", "DK"}, {"en-DK", "DK"}, {"fo-DK", "DK"}, {"da-GL", "GL"},
        {"en-US", "US"}, {"es-419", "419"},
        // No region, or not a name at all.
        {"nb", ""}, {"no", ""}, {"", ""}, {"nb_NO", ""}, {"nb-NO ", ""}, {"not a culture", ""}, {"-NO", ""},
    };
    Engine::LogCapture log;
    for (const Case& c : cases) EXPECT_EQ(Culture::RegionOf(c.name), c.region) << c.name;
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST(CultureLookup, WarningNamesTheCulture) {
    Engine::LogCapture log;
    CultureInfo::Get("zz-ZZ");
    EXPECT_TRUE(log.Contains("zz-ZZ"));
}

}  // namespace
