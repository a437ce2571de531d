/*
 * Checks clip data at three levels: the name hash, the sampling of a single track, and the
 * clean-up of a whole clip. The sampling cases are a table of track, time and expected value, and
 * one parameterised test runs each of them twice over, with a fresh cursor and with cursors that
 * earlier calls have moved. The tracks in that table go straight to Sample without Prepare, so
 * their keys must be written in time order and their rotations as unit quaternions. The last test
 * feeds Prepare the opposite: unsorted, empty and non-finite data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "Anim/Clip.h"
#include "Anim/Hash.h"
#include "Engine/Log.h"

using namespace Anim;

namespace {

// Packs the quaternion as x, y, z, w, the order key values use, whereas the glm::quat constructor
// takes w first by default. Quat(90) is about (0, 0.7071, 0, 0.7071), the sine and cosine of half
// the angle.
glm::vec4 Quat(float degreesAboutY) {
    const glm::quat q = glm::angleAxis(glm::radians(degreesAboutY), glm::vec3(0, 1, 0));
    return {q.x, q.y, q.z, q.w};
}

// Keys are stored exactly as given, neither sorted nor checked, which the Prepare test relies on
// to build its bad tracks.
Track Make(TrackProperty property, Interpolation mode, std::vector<Key> keys) {
    Track t;
    t.path = "Node";
    t.property = property;
    t.interpolation = mode;
    t.keys = std::move(keys);
    return t;
}

// Tangents default to zero, meaning flat handles. To set only the out-tangent, pass {} for the
// in-tangent first.
Key K(float time, glm::vec4 value, glm::vec4 in = glm::vec4(0), glm::vec4 out = glm::vec4(0)) {
    Key k;
    k.time = time;
    k.value = value;
    k.inTangent = in;
    k.outTangent = out;
    return k;
}

}  // namespace

TEST(AnimHash, StableAndDistinct) {
    // FNV-1a reference values: the hash must never change, content may store it.
    EXPECT_EQ(StringToHash(""), static_cast<std::int32_t>(2166136261u));
    // The hash is returned signed: 0xe40c292c is above the int32 maximum, so the expected value is
    // -468965076. Comparing with the unsigned number would mix types.
    EXPECT_EQ(StringToHash("a"), static_cast<std::int32_t>(0xe40c292cu));
    EXPECT_NE(StringToHash("DoorOpen"), StringToHash("TrunkOpen"));
    static_assert(StringToHash("DoorOpen") == StringToHash(std::string_view("DoorOpen")));
}

// GoogleTest finds the friend PrintTo by argument lookup and prints the case's name instead of its
// raw bytes.
struct SampleCase {
    const char* what;
    Track track;
    float time;
    glm::vec4 expected;
    friend void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.what; }
};

class TrackSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TrackSampling, KnownKeys) {
    const SampleCase& c = GetParam();
    std::size_t fresh = 0;
    const glm::vec4 v = c.track.Sample(c.time, fresh);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], c.expected[i], 1e-5f) << c.what << " component " << i;
    // A cursor left elsewhere by earlier calls (forward play, then a jump back) gives the same value.
    for (float from : {-1.0f, 0.1f, 0.9f, 1.9f, 5.0f}) {
        // The first call only moves the cursor; the second must not depend on where it went.
        // Sampling at 5.0 first puts it past the last key of these tracks, so a case at 0.25 then
        // has to search backwards.
        std::size_t cursor = 0;
        c.track.Sample(from, cursor);
        const glm::vec4 w = c.track.Sample(c.time, cursor);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(w[i], v[i]) << c.what << " after sampling " << from;
    }
}

// Three keys over [0, 2]; values picked so each mode gives a different, hand-computable number.
const std::vector<Key> Three = {K(0, {0, 0, 0, 1}), K(1, {2, 4, -2, 1}), K(2, {4, 4, 0, 1})};

// Linear at 0.25 is a quarter of (2, 4, -2), giving (0.5, 1, -0.5); at 1.5 it is halfway from (2,
// 4, -2) to (4, 4, 0), giving (3, 4, -1). The rotation case at one third is what tells a slerp
// from a normalised lerp: both give 45 degrees at the middle, but at a third the lerp gives about
// 29.3 degrees instead of 30.
INSTANTIATE_TEST_SUITE_P(
    Modes, TrackSampling,
    ::testing::Values(
        SampleCase{"step holds the left key", Make(TrackProperty::Position, Interpolation::Step, Three), 0.75f, {0, 0, 0, 1}},
        SampleCase{"step lands on a key", Make(TrackProperty::Position, Interpolation::Step, Three), 1.0f, {2, 4, -2, 1}},
        SampleCase{"linear between keys", Make(TrackProperty::Position, Interpolation::Linear, Three), 0.25f, {0.5f, 1, -0.5f, 1}},
        SampleCase{"linear second segment", Make(TrackProperty::Scale, Interpolation::Linear, Three), 1.5f, {3, 4, -1, 1}},
        SampleCase{"before the first key clamps", Make(TrackProperty::Position, Interpolation::Linear, Three), -3.0f, {0, 0, 0, 1}},
        SampleCase{"after the last key clamps", Make(TrackProperty::Position, Interpolation::Linear, Three), 9.0f, {4, 4, 0, 1}},
        // Flat tangents: h00 = h01 = 0.5 at the middle.
        SampleCase{"cubic flat tangents, middle",
                   Make(TrackProperty::Position, Interpolation::Cubic, {K(0, {0, 0, 0, 0}), K(1, {1, 0, 0, 0})}), 0.5f,
                   {0.5f, 0, 0, 0}},
        // Out-tangent 2 at s = 0.5: h10 = 0.125, so 0.5 + 0.125 * 1 s * 2 = 0.75.
        SampleCase{"cubic out-tangent",
                   Make(TrackProperty::Position, Interpolation::Cubic, {K(0, {0, 0, 0, 0}, {}, {2, 0, 0, 0}), K(1, {1, 0, 0, 0})}),
                   0.5f, {0.75f, 0, 0, 0}},
        // Tangents are per second: over a 2 s segment the handle term doubles, 0.5 + 0.125 * 2 * 2 = 1.
        SampleCase{"cubic tangent scales with the segment",
                   Make(TrackProperty::Position, Interpolation::Cubic, {K(0, {0, 0, 0, 0}, {}, {2, 0, 0, 0}), K(2, {1, 0, 0, 0})}),
                   1.0f, {1.0f, 0, 0, 0}},
        // In-tangent of the right key: h11 = -0.125, 0.5 - 0.125 * 4 = 0.
        SampleCase{"cubic in-tangent",
                   Make(TrackProperty::Position, Interpolation::Cubic, {K(0, {0, 0, 0, 0}), K(1, {1, 0, 0, 0}, {4, 0, 0, 0})}),
                   0.5f, {0.0f, 0, 0, 0}},
        // Slopes equal to the chord reproduce the line exactly.
        SampleCase{"cubic with chord tangents is linear",
                   Make(TrackProperty::Position, Interpolation::Cubic,
                        {K(0, {0, 0, 0, 0}, {}, {3, 0, 0, 0}), K(1, {3, 0, 0, 0}, {3, 0, 0, 0})}),
                   0.3f, {0.9f, 0, 0, 0}},
        SampleCase{"rotation linear is a slerp", Make(TrackProperty::Rotation, Interpolation::Linear, {K(0, Quat(0)), K(1, Quat(90))}),
                   0.5f, Quat(45)},
        SampleCase{"rotation linear a third of the way",
                   Make(TrackProperty::Rotation, Interpolation::Linear, {K(0, Quat(0)), K(1, Quat(90))}), 1.0f / 3.0f, Quat(30)},
        SampleCase{"rotation step", Make(TrackProperty::Rotation, Interpolation::Step, {K(0, Quat(10)), K(1, Quat(90))}), 0.99f,
                   Quat(10)},
        // Symmetric flat tangents: the normalised midpoint of the two quaternions.
        SampleCase{"rotation cubic stays a unit quaternion",
                   Make(TrackProperty::Rotation, Interpolation::Cubic, {K(0, Quat(0)), K(1, Quat(90))}), 0.5f, Quat(45)}));

TEST(AnimationClipPrepare, DropsAndSortsWhatCannotPlayInOneLogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AnimationClip clip;
    clip.SetName("Door");
    clip.tracks.push_back(Make(TrackProperty::Position, Interpolation::Linear, {}));  // no keys
    // Only the keys at 0 and 2 may survive, in that order. The key at 1 has a NaN value; the key
    // at 1.5 has a good value and a NaN in-tangent, and is dropped too although the track is
    // linear.
    clip.tracks.push_back(Make(TrackProperty::Position, Interpolation::Linear,
                               {K(2, {2, 0, 0, 1}), K(0, {0, 0, 0, 1}), K(1, {nan, 0, 0, 1}), K(1.5f, {1, 0, 0, 1}, {nan, 0, 0, 0})}));
    // The first key has length zero and cannot be normalised; the second has length 2 and becomes
    // (0, 0, 0, 1).
    clip.tracks.push_back(Make(TrackProperty::Rotation, Interpolation::Linear, {K(0, {0, 0, 0, 0}), K(0.5f, {0, 0, 0, 2})}));
    Engine::LogCapture log;
    clip.Prepare();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Animation clip 'Door'"));
    EXPECT_TRUE(log.Contains("has no keys"));
    EXPECT_TRUE(log.Contains("not in time order"));
    EXPECT_TRUE(log.Contains("non-finite"));
    ASSERT_EQ(clip.tracks.size(), 2u) << "the track without keys is gone";
    ASSERT_EQ(clip.tracks[0].keys.size(), 2u);
    EXPECT_EQ(clip.tracks[0].keys[0].time, 0.0f);
    EXPECT_EQ(clip.tracks[0].keys[1].time, 2.0f);
    ASSERT_EQ(clip.tracks[1].keys.size(), 1u) << "a zero quaternion is dropped";
    EXPECT_FLOAT_EQ(clip.tracks[1].keys[0].value.w, 1.0f) << "rotation keys are normalised";
    // The longest track decides: the keys left end at 2 s in one track and at 0.5 s in the other.
    EXPECT_FLOAT_EQ(clip.Length(), 2.0f) << "no length given: the last key's time";

    log.Clear();
    clip.Prepare();
    EXPECT_EQ(log.Entries().size(), 0u) << "a prepared clip has nothing more to report";
    // A length set by hand stands even though the last key is at 2 s.
    clip.length = 3.0f;
    clip.Prepare();
    EXPECT_FLOAT_EQ(clip.Length(), 3.0f);
}
