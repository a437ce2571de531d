/*
 * Compares the easing functions with their closed forms at t = 0.5, then checks the first half of
 * the in-out curves and the parsing of ease names. The table supplies one test per ease, named by
 * EaseName, so those names must be unique and valid in a test name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Tween/Ease.h"

namespace {

using Tween::Ease;

struct EaseCase {
    Ease ease;
    double half;  // value at t = 0.5, from the curve's closed form
};

const double Root2 = std::numbers::sqrt2;
const double Root3 = std::numbers::sqrt3;
constexpr double C1 = 1.70158;

class EaseValues : public testing::TestWithParam<EaseCase> {};

// The ends must be exact, not just near: a plain 2^(10(t - 1)) for InExpo would start at 2^-10
// instead of 0. The literals 0.0 and 0.0f cover double and float calls.
TEST_P(EaseValues, EndsExactlyAndMatchesClosedFormAtHalf) {
    const auto& c = GetParam();
    EXPECT_EQ(Tween::Evaluate(c.ease, 0.0), 0.0);
    EXPECT_EQ(Tween::Evaluate(c.ease, 1.0), 1.0);
    EXPECT_EQ(Tween::Evaluate(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(Tween::Evaluate(c.ease, 1.0f), 1.0f);
    EXPECT_NEAR(Tween::Evaluate(c.ease, 0.5), c.half, 1e-12);
    // Outside [0, 1] the ends hold.
    EXPECT_EQ(Tween::Evaluate(c.ease, -0.5), 0.0);
    // Input has to be clamped before the formula runs; an unclamped square at -0.5 would give
    // 0.25.
    EXPECT_EQ(Tween::Evaluate(c.ease, 1.5), 1.0);
}

// An out curve is the in curve turned around, so at the midpoint each In and Out pair adds up to
// 1, as 0.234375 and 0.765625 do for bounce. The in-out rows are all 0.5 and cannot tell one curve
// from another; that needs samples away from the middle.
INSTANTIATE_TEST_SUITE_P(
    Penner, EaseValues,
    testing::Values(EaseCase{Ease::Linear, 0.5},
                    EaseCase{Ease::InSine, 1.0 - Root2 / 2.0}, EaseCase{Ease::OutSine, Root2 / 2.0},
                    EaseCase{Ease::InOutSine, 0.5},
                    EaseCase{Ease::InQuad, 0.25}, EaseCase{Ease::OutQuad, 0.75}, EaseCase{Ease::InOutQuad, 0.5},
                    EaseCase{Ease::InCubic, 0.125}, EaseCase{Ease::OutCubic, 0.875}, EaseCase{Ease::InOutCubic, 0.5},
                    EaseCase{Ease::InQuart, 0.0625}, EaseCase{Ease::OutQuart, 0.9375}, EaseCase{Ease::InOutQuart, 0.5},
                    EaseCase{Ease::InQuint, 1.0 / 32.0}, EaseCase{Ease::OutQuint, 31.0 / 32.0},
                    EaseCase{Ease::InOutQuint, 0.5},
                    EaseCase{Ease::InExpo, 1.0 / 32.0}, EaseCase{Ease::OutExpo, 31.0 / 32.0},
                    EaseCase{Ease::InOutExpo, 0.5},
                    EaseCase{Ease::InCirc, 1.0 - Root3 / 2.0}, EaseCase{Ease::OutCirc, Root3 / 2.0},
                    EaseCase{Ease::InOutCirc, 0.5},
                    // 2^-5 x sin(pi/6) below and above the line.
                    EaseCase{Ease::InElastic, -1.0 / 64.0}, EaseCase{Ease::OutElastic, 1.0 + 1.0 / 64.0},
                    EaseCase{Ease::InOutElastic, 0.5},
                    EaseCase{Ease::InBack, (C1 + 1.0) / 8.0 - C1 / 4.0},
                    EaseCase{Ease::OutBack, 1.0 - (C1 + 1.0) / 8.0 + C1 / 4.0}, EaseCase{Ease::InOutBack, 0.5},
                    // Second bounce: 7.5625 x (0.5 - 1.5 / 2.75)^2 + 0.75.
                    EaseCase{Ease::InBounce, 0.234375}, EaseCase{Ease::OutBounce, 0.765625},
                    EaseCase{Ease::InOutBounce, 0.5}),
    [](const testing::TestParamInfo<EaseCase>& info) { return std::string(Tween::EaseName(info.param.ease)); });

// The in-out curves are the in curve squeezed into the first half.
TEST(EaseInOut, FirstHalfIsHalfTheInCurve) {
    const std::pair<Ease, Ease> pairs[] = {
        {Ease::InOutQuad, Ease::InQuad},   {Ease::InOutCubic, Ease::InCubic}, {Ease::InOutQuart, Ease::InQuart},
        {Ease::InOutQuint, Ease::InQuint}, {Ease::InOutExpo, Ease::InExpo},   {Ease::InOutCirc, Ease::InCirc},
        {Ease::InOutBounce, Ease::InBounce},
    };
    for (auto [inOut, in] : pairs) {
        // For InOutQuad at 0.25 the expected value is InQuad(0.5) / 2 = 0.125. The samples stay
        // below 0.5 because the relation holds for the first half.
        for (double t : {0.1, 0.25, 0.4}) {
            EXPECT_NEAR(Tween::Evaluate(inOut, t), Tween::Evaluate(in, 2.0 * t) / 2.0, 1e-12)
                << Tween::EaseName(inOut) << " at " << t;
        }
    }
    // The same relation for sine, with InSine(0.5) written out in closed form.
    EXPECT_NEAR(Tween::Evaluate(Ease::InOutSine, 0.25), (1.0 - Root2 / 2.0) / 2.0, 1e-12);
}

TEST(EaseNames, ParseAcceptsNameSpellingsAndRejectsUnknown) {
    EXPECT_EQ(Tween::ParseEase("InOutSine"), Ease::InOutSine);
    EXPECT_EQ(Tween::ParseEase("inOutSine"), Ease::InOutSine);
    EXPECT_EQ(Tween::ParseEase("in-out-sine"), Ease::InOutSine);
    EXPECT_EQ(Tween::ParseEase("OUT_CIRC"), Ease::OutCirc);
    EXPECT_EQ(Tween::ParseEase("Linear"), Ease::Linear);
    EXPECT_FALSE(Tween::ParseEase("InFlash"));
    EXPECT_FALSE(Tween::ParseEase(""));
    // Walks the enum by number up to InOutBounce, so an ease placed after that one would not be
    // tried.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto e = static_cast<Ease>(i);
        EXPECT_EQ(Tween::ParseEase(Tween::EaseName(e)), e);
    }
}

}  // namespace
