/*
 * Reads easing settings from JSON through the engine's reader and checks the resulting curve, once
 * with good content and once with bad values. Preset plays the part of a content type: its Visit
 * ties JSON names to fields, and the writer uses the same names for the round trip.
 */
#include <gtest/gtest.h>

#include "Engine/Log.h"
#include "Engine/Serialization.h"
#include "Tween/AnimationCurve.h"
#include "Tween/Ease.h"

namespace {

using Engine::Json;
using Tween::AnimationCurve;
using Tween::WeightedMode;
using Tween::WrapMode;

struct Preset {
    float duration = 0.0f;
    Tween::Ease ease = Tween::Ease::Linear;
    AnimationCurve easing;
    template <class V>
    void Visit(V& v) {
        v("duration", duration);
        v("ease", ease);
        v("easing", easing);
    }
};

// The later key comes first in the JSON, so index 0 holding time 0 shows that reading sorts the
// keys.
TEST(CurveContent, ReadsKeysInTimeOrderWithModesAndEaseNames) {
    const Json j = Json::parse(R"({
        "duration": 0.5,
        "ease": "InOutSine",
        "easing": {
            "postWrapMode": "PingPong",
            "keys": [
                {"time": 1, "value": 1, "inTangent": 0, "inWeight": 0.75, "weightedMode": "Both"},
                {"time": 0, "value": 0, "outTangent": 0.4, "outWeight": 0.25, "weightedMode": "Both"}
            ]
        }
    })");
    Engine::ReadContext ctx;
    Preset p;
    Engine::JsonReader::Read(j, p, ctx, "preset");
    EXPECT_EQ(ctx.errors, 0);
    EXPECT_EQ(p.ease, Tween::Ease::InOutSine);
    ASSERT_EQ(p.easing.Length(), 2u);
    EXPECT_EQ(p.easing[0].time, 0.0f);
    EXPECT_EQ(p.easing[0].weightedMode, WeightedMode::Both);
    EXPECT_FLOAT_EQ(p.easing[1].inWeight, 0.75f);
    EXPECT_EQ(p.easing.postWrapMode, WrapMode::PingPong);
    // The JSON leaves this mode out, so the curve's default stays.
    EXPECT_EQ(p.easing.preWrapMode, WrapMode::Clamp);

    // Written and read back, the curve is the same.
    Engine::WriteContext wctx;
    const Json written = Engine::JsonWriter::Write(p, wctx);
    Preset again;
    Engine::JsonReader::Read(written, again, ctx, "preset");
    EXPECT_EQ(again.easing, p.easing);
    EXPECT_EQ(written["ease"], "InOutSine");
}

// A bad value costs its own field and nothing more: the key with the unreadable time still keeps
// its value 2, and the second key is still read.
TEST(CurveContent, BadValuesKeepDefaultsAndLog) {
    const Json j = Json::parse(R"({"ease": "InFlash", "easing": {"keys": [{"time": "soon", "value": 2}, {"time": 1, "value": 4}], "preWrapMode": 7}})");
    Engine::LogCapture capture;
    Engine::ReadContext ctx;
    Preset p;
    Engine::JsonReader::Read(j, p, ctx, "preset");
    // The ease name and the key time account for two errors; a lower bound leaves open whether the
    // wrap mode number adds another.
    EXPECT_GE(ctx.errors, 2);
    EXPECT_EQ(p.ease, Tween::Ease::Linear);
    ASSERT_EQ(p.easing.Length(), 2u);
    EXPECT_EQ(p.easing[0].time, 0.0f);  // the bad time kept its default
    // An out-of-range wrap mode number holds the end values like Clamp.
    EXPECT_EQ(p.easing.Evaluate(-0.5f), 2.0f);
    EXPECT_EQ(p.easing.Evaluate(0.0f), 2.0f);
}

}  // namespace
