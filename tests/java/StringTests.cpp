/*
 * Converts text between UTF-8 and UTF-16 and sends it through Java and back. A table drives the
 * decoding cases, sound and malformed, a plain test covers the opposite direction, and the last
 * test echoes text through the Calls class to check both conversions against a real JVM.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "Java/Jvm.h"
#include "Java/Object.h"
#include "Java/Strings.h"
#include "support/JvmEnvironment.h"

namespace {

struct Utf8Case {
    const char* label;
    std::string utf8;
    std::u16string utf16;
};

class Utf8ToUtf16Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16Test, Decodes) {
    EXPECT_EQ(Java::Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// Malformed input follows the "maximal subpart" practice: one U+FFFD per
// bad sequence, and decoding picks up at the first byte that did not fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToUtf16Test,
    ::testing::Values(Utf8Case{"ascii", "onTrack", u"onTrack"},
                      Utf8Case{"latin", "bl\xC3\xA5 \xC3\xA6\xC3\xB8", u"bl\u00E5 \u00E6\u00F8"},
                      Utf8Case{"astral", "\xF0\x9F\x98\x80!", u"\xD83D\xDE00!"},
                      Utf8Case{"nul kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                      Utf8Case{"truncated", "ok\xC3", u"ok\uFFFD"},
                      Utf8Case{"bad continuation", "\xE2\x82x", u"\uFFFDx"},
                      Utf8Case{"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      Utf8Case{"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"stray continuation", "\x80z", u"\uFFFDz"}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores here, so "nul kept" becomes nul_kept.
        std::string n = info.param.label;
        for (auto& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(Utf16ToUtf8Test, JoinsPairsAndReplacesLoneSurrogates) {
    // The pair D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, the four bytes
    // expected here.
    EXPECT_EQ(Java::Utf16ToUtf8(u"\xD83D\xDE00 \u00E6"), "\xF0\x9F\x98\x80 \xC3\xA6");
    EXPECT_EQ(Java::Utf16ToUtf8(std::u16string(u"\xD800x", 2)), "\xEF\xBF\xBDx");
    EXPECT_EQ(Java::Utf16ToUtf8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
}

TEST(JavaStringTest, TextSurvivesTheRoundTripThroughJava) {
    // This test has no fixture, so it takes its own warning baseline.
    const std::size_t warnings = JavaTest::JniWarnings();
    auto calls = Java::Class::Find("no.talvex.test.Calls");
    ASSERT_TRUE(calls);
    // Length 12 covers 2 bytes for Æ, 4 for "rlig", 4 for the emoji and 2 spaces. The zero byte
    // follows separately, so text cut at it would lose "slutt".
    const std::string text = std::string("Ærlig \xF0\x9F\x9A\x97 ", 12) + std::string(1, '\0') + "slutt";
    EXPECT_EQ(calls.CallStatic<std::string>("echo", text), text);
    // Java counts UTF-16 units: the car emoji is a surrogate pair.
    EXPECT_EQ(calls.CallStatic<std::int32_t>("utf16Length", "\xF0\x9F\x9A\x97"), 2);
    // Malformed input reaches Java as a replacement character, not a VM abort.
    EXPECT_EQ(calls.CallStatic<std::string>("echo", "a\xFF"), "a\xEF\xBF\xBD");
    EXPECT_EQ(JavaTest::JniWarnings(), warnings);
}

}  // namespace
