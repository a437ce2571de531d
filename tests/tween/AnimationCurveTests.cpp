/*
 * Checks curve evaluation against hand-worked numbers: the Hermite spline between keys, the Bezier
 * form that weighted keys select, wrapping outside the keys, and the order of the key list.
 * Keyframe arguments run time, value, in-tangent, out-tangent, in-weight, out-weight, mode, and
 * the two-argument form has flat tangents. Exact comparisons stand where a stored value must come
 * back unchanged; a tolerance absorbs float rounding elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Tween/AnimationCurve.h"

namespace {

using Tween::AnimationCurve;
using Tween::Keyframe;
using Tween::WeightedMode;
using Tween::WrapMode;

TEST(AnimationCurveHermite, MatchesHandComputedValues) {
    // (0, 0) leaving with slope 1, (2, 4) arriving flat.
    AnimationCurve curve({Keyframe(0, 0, 0, 1), Keyframe(2, 4, 0, 0)});
    // s = 0.5: h10 x m0 + h01 x v1 = 0.125 x 2 + 0.5 x 4.
    EXPECT_NEAR(curve.Evaluate(1.0f), 2.25f, 1e-6);
    // s = 0.25: 0.140625 x 2 + 0.15625 x 4.
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.90625f, 1e-6);
    EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(2.0f), 4.0f);
}

TEST(AnimationCurveHermite, UsesOutTangentOfLeftKeyAndInTangentOfRightKey) {
    AnimationCurve curve({Keyframe(0, 0), Keyframe(1, 1, 2, -1), Keyframe(3, 0)});
    // First segment: in-tangent 2 of the middle key; h11 x m1 + h01 = -0.125 x 2 + 0.5.
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.25f, 1e-6);
    // Second segment: out-tangent -1 over dt 2; h00 + h10 x m0 = 0.5 + 0.125 x -2.
    EXPECT_NEAR(curve.Evaluate(2.0f), 0.25f, 1e-6);
    EXPECT_EQ(curve.Evaluate(1.0f), 1.0f);
}

// An infinite tangent makes the segment a step. In the Hermite formula it would yield infinity or
// NaN, so evaluation must treat it apart. The next key's value applies from its exact time.
TEST(AnimationCurveHermite, InfiniteTangentHoldsTheLeftValue) {
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve curve({Keyframe(0, 0, 0, inf), Keyframe(1, 1)});
    EXPECT_EQ(curve.Evaluate(0.3f), 0.0f);
    EXPECT_EQ(curve.Evaluate(0.999f), 0.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 1.0f);
}

TEST(AnimationCurveWeighted, HandComputedBezierValue) {
    // Handles at x = 1 (out-weight 1) and x = 1 (in-weight 0): x(u) = 3u - 3u^2 + u^3,
    // y(u) = 3u^2 - 2u^3; at u = 0.5 that is (0.875, 0.5).
    AnimationCurve curve({Keyframe(0, 0, 0, 0, 0, 1, WeightedMode::Out), Keyframe(1, 1, 0, 0, 0, 0, WeightedMode::In)});
    // If the weights were ignored, the flat tangents would give 3s^2 - 2s^3, about 0.957 here, so
    // 0.5 shows that they count.
    EXPECT_NEAR(curve.Evaluate(0.875f), 0.5f, 1e-6);
}

// With handles a third of the way in from either end, x(u) is linear in u and the Bezier form
// equals the Hermite spline. The unweighted right key of oneSide must therefore count as one
// third.
TEST(AnimationCurveWeighted, DefaultWeightsEqualTheHermiteSpline) {
    const float w = 1.0f / 3.0f;
    AnimationCurve hermite({Keyframe(0, 1, 0, 3), Keyframe(2, -1, -2, 0)});
    AnimationCurve weighted({Keyframe(0, 1, 0, 3, w, w, WeightedMode::Both), Keyframe(2, -1, -2, 0, w, w, WeightedMode::Both)});
    AnimationCurve oneSide({Keyframe(0, 1, 0, 3, w, w, WeightedMode::Out), Keyframe(2, -1, -2, 0)});
    for (float t = 0.0f; t <= 2.0f; t += 0.125f) {
        EXPECT_NEAR(weighted.Evaluate(t), hermite.Evaluate(t), 1e-5) << t;
        EXPECT_NEAR(oneSide.Evaluate(t), hermite.Evaluate(t), 1e-5) << t;
    }
}

// The two-key curve a cubic-Bezier timing function (x1, y1, x2, y2) converts to.
AnimationCurve FromBezier(float x1, float y1, float x2, float y2) {
    // A handle becomes a slope and a share of the segment length, which is 1. For (0.25, 0.1,
    // 0.25, 1) the left key gets slope 0.4 and weight 0.25, the right key slope 0 and weight 0.75.
    return AnimationCurve({Keyframe(0, 0, 0, y1 / x1, 0, x1, WeightedMode::Both),
                           Keyframe(1, 1, (y2 - 1) / (x2 - 1), 0, 1 - x2, 0, WeightedMode::Both)});
}

struct BezierCase {
    const char* name;
    float x1, y1, x2, y2;
};

class AnimationCurveBezier : public testing::TestWithParam<BezierCase> {};

// The Bezier formula gives x and y from u, but the curve gets x alone and has to recover the
// matching y. For easeIn at u = 0.5, x is 0.6575 and y is 0.5.
TEST_P(AnimationCurveBezier, TracesTheTimingFunction) {
    const auto& c = GetParam();
    const AnimationCurve curve = FromBezier(c.x1, c.y1, c.x2, c.y2);
    for (int i = 1; i < 20; ++i) {
        const double u = i / 20.0;
        const double v = 1.0 - u;
        const double x = 3 * v * v * u * c.x1 + 3 * v * u * u * c.x2 + u * u * u;
        const double y = 3 * v * v * u * c.y1 + 3 * v * u * u * c.y2 + u * u * u;
        const float got = curve.Evaluate(static_cast<float>(x));
        ASSERT_TRUE(std::isfinite(got)) << "u = " << u;
        EXPECT_NEAR(got, y, 2e-5) << "u = " << u;
    }
    EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 1.0f);
}

// ease-in and ease-out have x1 = 0 or x2 = 1: 0/0 tangents behind zero weights.
INSTANTIATE_TEST_SUITE_P(Css, AnimationCurveBezier,
                         testing::Values(BezierCase{"ease", 0.25f, 0.1f, 0.25f, 1.0f},
                                         BezierCase{"easeIn", 0.42f, 0.0f, 1.0f, 1.0f},
                                         BezierCase{"easeOut", 0.0f, 0.0f, 0.58f, 1.0f},
                                         BezierCase{"easeInOut", 0.42f, 0.0f, 0.58f, 1.0f},
                                         BezierCase{"overshoot", 0.3f, -0.4f, 0.6f, 1.5f}),
                         [](const testing::TestParamInfo<BezierCase>& info) { return std::string(info.param.name); });

struct WrapCase {
    WrapMode mode;
    float time;
    float expected;
};

class AnimationCurveWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(AnimationCurveWrap, FoldsTimeOutsideTheKeys) {
    const auto& c = GetParam();
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 4);  // value = 2 x time inside
    curve.preWrapMode = c.mode;
    curve.postWrapMode = c.mode;
    EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5);
}

// Times fold onto the span from 0 to 2. Loop takes -0.5 to 1.5, value 3; PingPong reflects it to
// 0.5, value 1. Both modes map 3.0 to 1.0, so PingPong is also tried at 3.5, where Loop would give
// 3.
INSTANTIATE_TEST_SUITE_P(Modes, AnimationCurveWrap,
                         testing::Values(WrapCase{WrapMode::Clamp, -1.0f, 0.0f}, WrapCase{WrapMode::Clamp, 3.0f, 4.0f},
                                         WrapCase{WrapMode::Loop, 3.0f, 2.0f}, WrapCase{WrapMode::Loop, -0.5f, 3.0f},
                                         WrapCase{WrapMode::Loop, 4.5f, 1.0f},
                                         WrapCase{WrapMode::PingPong, 3.0f, 2.0f},
                                         WrapCase{WrapMode::PingPong, 3.5f, 1.0f},
                                         WrapCase{WrapMode::PingPong, 4.5f, 1.0f},
                                         WrapCase{WrapMode::PingPong, -0.5f, 1.0f}));

TEST(AnimationCurveWrapSides, PreAndPostModesAreIndependent) {
    AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 4);
    curve.preWrapMode = WrapMode::Loop;
    curve.postWrapMode = WrapMode::Clamp;
    EXPECT_NEAR(curve.Evaluate(0.5f), 3.0f, 1e-5);  // 0.5 -> 2.5
    // Looping would land on time 2 and give 2, so 4 proves the clamp.
    EXPECT_EQ(curve.Evaluate(10.0f), 4.0f);
}

// An empty curve gives 0, and a single key gives its value on both sides. AddKey returns the key's
// index in time order; a later insert can shift it, as 0.5 moves the key at 2.0 from index 2 to 3.
TEST(AnimationCurveKeys, EmptySingleAndInsertionOrder) {
    AnimationCurve curve;
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
    curve.AddKey(1.0f, 7.0f);
    EXPECT_EQ(curve.Evaluate(-3.0f), 7.0f);
    EXPECT_EQ(curve.Evaluate(9.0f), 7.0f);
    EXPECT_EQ(curve.AddKey(0.0f, 1.0f), 0u);
    EXPECT_EQ(curve.AddKey(2.0f, 3.0f), 2u);
    EXPECT_EQ(curve.AddKey(0.5f, 2.0f), 1u);
    ASSERT_EQ(curve.Length(), 4u);
    EXPECT_EQ(curve[1].time, 0.5f);
    EXPECT_EQ(curve.Evaluate(0.5f), 2.0f);
    // Constructing from unsorted keys sorts them.
    AnimationCurve sorted({Keyframe(2, 1), Keyframe(0, 5)});
    EXPECT_EQ(sorted[0].value, 5.0f);
    EXPECT_EQ(sorted.Evaluate(0.0f), 5.0f);
}

TEST(AnimationCurveKeys, EaseInOutIsFlatAtBothEnds) {
    const AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.15625f, 1e-6);  // 3s^2 - 2s^3
}

}  // namespace
