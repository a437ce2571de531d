/*
 * Plays sequences on a Manager stepped by hand and checks values, durations and the order of
 * callbacks. Track builds a linear tween that writes its value to a map and its start and
 * completion to a log, so a test can see both where a child stands and what ran before it. Times
 * add up over the steps of a test, and a long step must give the same order of events as short
 * ones.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Tween/Manager.h"

namespace {

using Tween::Ease;
using Tween::Handle;
using Tween::LoopType;
using Tween::Manager;
using Tween::Sequence;

class SequenceTest : public testing::Test {
protected:
    // Passes the same time as both arguments of Update; tweens set with SetUpdate(true) advance by
    // the second.
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
    }
    // A linear tween of values[name] from `from` to `to` that logs its start and completion.
    Handle Track(const std::string& name, float duration, float from = 0.0f, float to = 1.0f) {
        return tweens.FromTo<float>([this, name](float v) { values[name] = v; }, from, to, duration)
            .SetEase(Ease::Linear)
            .OnStart([this, name] { log.push_back(name + " start"); })
            .OnComplete([this, name] { log.push_back(name + " complete"); });
    }
    // -1 means that the setter has not run yet, which differs from a tween sitting at its start
    // value 0.
    float Value(const std::string& name) { return values.count(name) ? values[name] : -1.0f; }

    Manager tweens;
    std::map<std::string, float> values;
    std::vector<std::string> log;
};

// Join places c at the start of b, at 1.0, so the length stays 2. At 1.25, b is a quarter through
// and the shorter c is halfway; c completes at 1.5, before b.
TEST_F(SequenceTest, AppendPlaysOneAfterAnotherAndJoinAlongside) {
    Sequence s = tweens.NewSequence();
    s.Append(Track("a", 1.0f)).Append(Track("b", 1.0f)).Join(Track("c", 0.5f)).OnComplete([this] {
        log.push_back("sequence complete");
    });
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(Value("a"), 0.5f);
    EXPECT_EQ(Value("b"), -1.0f);  // not reached, not touched
    Step(0.75f);
    EXPECT_EQ(Value("a"), 1.0f);
    EXPECT_FLOAT_EQ(Value("b"), 0.25f);
    EXPECT_FLOAT_EQ(Value("c"), 0.5f);
    Step(0.75f);
    EXPECT_EQ(Value("b"), 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "a complete", "b start", "c start", "c complete", "b complete",
                                             "sequence complete"}));
    EXPECT_FALSE(s.IsActive());
}

// The items lie at a 0 to 1, early 0.25 to 0.75, callback at 1.5 and b 1.5 to 2.5. Insert leaves
// the end of the sequence alone. The log must follow these times, not the order of the calls; at
// time 0, a was added first and starts first.
TEST_F(SequenceTest, OneLongFrameRunsEveryItemInTimeOrder) {
    Sequence s = tweens.NewSequence();
    s.Append(Track("a", 1.0f))
        .AppendInterval(0.5f)
        .AppendCallback([this] { log.push_back("callback 1.5"); })
        .Append(Track("b", 1.0f))
        .Insert(0.25f, Track("early", 0.5f))
        .InsertCallback(0.0f, [this] { log.push_back("callback 0"); });
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    Step(10.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "callback 0", "early start", "early complete", "a complete",
                                             "callback 1.5", "b start", "b complete"}));
    EXPECT_EQ(Value("a"), 1.0f);
    EXPECT_EQ(Value("b"), 1.0f);
    EXPECT_EQ(Value("early"), 1.0f);
}

TEST_F(SequenceTest, CallbacksFireOnceWhenTheirTimeIsPassed) {
    int at0 = 0, at1 = 0;
    Sequence s = tweens.NewSequence();
    s.InsertCallback(0.0f, [&] { ++at0; }).InsertCallback(1.0f, [&] { ++at1; }).AppendInterval(2.0f);
    Step(0.5f);
    EXPECT_EQ(at0, 1);
    EXPECT_EQ(at1, 0);
    // Reaching 1.0 exactly counts as passing it.
    Step(0.5f);
    EXPECT_EQ(at1, 1);
    Step(0.5f, 4);
    EXPECT_EQ(at0, 1);
    EXPECT_EQ(at1, 1);
}

TEST_F(SequenceTest, PulseShapeInsertAppendJoin) {
    // Scale up over 2D, fade out over D inserted at D, then both back over 0.1 s.
    const float D = 0.8f;
    float scale = 1.0f, opacity = 1.0f;
    Sequence s = tweens.NewSequence();
    s.Append(tweens.FromTo<float>([&](float v) { scale = v; }, 1.0f, 1.3f, 2 * D).SetEase(Ease::Linear))
        .Insert(D, tweens.FromTo<float>([&](float v) { opacity = v; }, 1.0f, 0.0f, D).SetEase(Ease::Linear))
        .Append(tweens.FromTo<float>([&](float v) { scale = v; }, 1.3f, 1.0f, 0.1f))
        .Join(tweens.FromTo<float>([&](float v) { opacity = v; }, 0.0f, 1.0f, 0.1f))
        .SetLoops(-1);
    // Duration(false) is the length of one cycle, 1.6 + 0.1, although the loops are endless.
    EXPECT_FLOAT_EQ(s.Duration(false), 1.7f);
    Step(0.4f);
    // 0.4 of the 1.6 s rise from 1 to 1.3 gives 1 + 0.3 x 0.25.
    EXPECT_FLOAT_EQ(scale, 1.075f);
    EXPECT_FLOAT_EQ(opacity, 1.0f);
    Step(0.8f);  // 1.2
    EXPECT_FLOAT_EQ(opacity, 0.5f);
    Step(0.5f);  // 1.7: end of the first cycle
    EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_FLOAT_EQ(opacity, 1.0f);
    Step(0.4f);  // 0.4 into the second cycle
    EXPECT_FLOAT_EQ(scale, 1.075f);
    EXPECT_FLOAT_EQ(opacity, 1.0f);
    EXPECT_TRUE(s.IsActive());
    s.Kill();
    Step(0.4f);
    EXPECT_FLOAT_EQ(scale, 1.075f);  // killed where it was
}

// At 2.5 the second cycle is at 0.5, and b has to show 0, not the 1 it ended the first cycle with.
// The log holds one start per child but a completion for both cycles.
TEST_F(SequenceTest, RestartLoopsRewindAndReplayTheChildren) {
    Sequence s = tweens.NewSequence();
    s.Append(Track("a", 1.0f)).Append(Track("b", 1.0f)).SetLoops(2);
    Step(2.5f);
    EXPECT_FLOAT_EQ(Value("a"), 0.5f);
    EXPECT_FLOAT_EQ(Value("b"), 0.0f);  // rewound to its start value
    Step(1.5f);
    EXPECT_EQ(Value("b"), 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "a complete", "b start", "b complete", "a complete",
                                             "b complete"}));
    EXPECT_FALSE(s.IsActive());
}

// The second cycle runs from 2 back to 0. At 2.5 the position is 1.5, so b is at half and a still
// at its end; at 3.5 the position is 0.5. The sequence finishes with the start values.
TEST_F(SequenceTest, YoyoPlaysTheChildrenBackwards) {
    Sequence s = tweens.NewSequence();
    s.Append(Track("a", 1.0f)).Append(Track("b", 1.0f)).SetLoops(2, LoopType::Yoyo);
    Step(2.5f);
    EXPECT_EQ(Value("a"), 1.0f);
    EXPECT_FLOAT_EQ(Value("b"), 0.5f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(Value("a"), 0.5f);
    EXPECT_EQ(Value("b"), 0.0f);
    Step(0.5f);
    EXPECT_EQ(Value("a"), 0.0f);
    EXPECT_FALSE(s.IsActive());
}

// Once appended, a child ignores Kill, Complete and Pause through its own handle; pausing or
// killing the sequence is what reaches it. Its OnKill still runs, once, when the sequence is
// killed.
TEST_F(SequenceTest, ChildrenBelongToTheSequence) {
    int kills = 0;
    Handle child = Track("a", 1.0f).OnKill([&] { ++kills; });
    Sequence s = tweens.NewSequence();
    s.Append(child).Append(Track("b", 1.0f));
    EXPECT_EQ(tweens.ActiveCount(), 1u);  // only the sequence is top-level
    child.Kill();
    child.Complete();
    child.Pause();
    EXPECT_TRUE(child.IsActive());
    Step(0.5f);
    EXPECT_FLOAT_EQ(Value("a"), 0.5f);
    s.Pause();
    EXPECT_FALSE(child.IsPlaying());
    s.Play();
    s.Kill();
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(kills, 1);
}

// b has not been reached at 0.25, yet Complete starts and finishes it in time order, before the
// sequence's own kill callback.
TEST_F(SequenceTest, CompleteRunsEveryChildToItsEnd) {
    Sequence s = tweens.NewSequence();
    s.Append(Track("a", 1.0f)).Append(Track("b", 2.0f, 5.0f, 7.0f)).OnKill([this] { log.push_back("sequence kill"); });
    Step(0.25f);
    s.Complete();
    EXPECT_EQ(Value("a"), 1.0f);
    EXPECT_EQ(Value("b"), 7.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "a complete", "b start", "b complete", "sequence kill"}));
}

TEST_F(SequenceTest, InvalidAdditionsAreIgnored) {
    Handle started = Track("started", 1.0f);
    Step(0.1f);  // already running on its own
    Sequence s = tweens.NewSequence();
    Sequence other = tweens.NewSequence();
    Handle shared = Track("shared", 1.0f);
    Handle dead = Track("dead", 1.0f);
    dead.Kill();
    // Of these four additions only shared is accepted: the others are already running, dead, or
    // the sequence itself. That leaves a length of 1.
    s.Append(started).Append(dead).Append(s).Append(shared);
    other.Append(shared).Append(s);
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    EXPECT_FLOAT_EQ(other.Duration(), 1.0f);  // holds s (with `shared` in it), not `shared` twice
    s.Append(other);  // would make a cycle
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Step(0.5f);
    // Being refused does not disturb the running tween: 0.1 + 0.5.
    EXPECT_FLOAT_EQ(Value("started"), 0.6f);
    EXPECT_FLOAT_EQ(Value("shared"), 0.5f);
    s.Append(Track("late", 1.0f));  // the sequence has started
    EXPECT_FLOAT_EQ(other.Duration(), 1.0f);
}

// The kill arrives while the sequence is being updated, in a frame long enough to reach b. The
// update must notice it and stop, so the setter of b does not run.
TEST_F(SequenceTest, KillingTheSequenceFromAChildStopsTheRest) {
    Sequence s = tweens.NewSequence();
    s.Append(Track("a", 1.0f).OnComplete([&] { s.Kill(); })).Append(Track("b", 1.0f));
    Step(5.0f);
    EXPECT_EQ(Value("a"), 1.0f);
    EXPECT_EQ(Value("b"), -1.0f);
    EXPECT_FALSE(s.IsActive());
}

// The delay counts towards the length: x takes 1, then 0.5 of delay and 1 for y make 2.5, and a
// brings the outer sequence to 3.5. At 2.25 the inner sequence is at 1.25, short of y's start at
// 1.5.
TEST_F(SequenceTest, NestedSequencesAndChildDelays) {
    Sequence inner = tweens.NewSequence();
    inner.Append(Track("x", 1.0f)).Append(Track("y", 1.0f).SetDelay(0.5f));
    Sequence outer = tweens.NewSequence();
    outer.Append(Track("a", 1.0f)).Append(inner).SetUpdate(true);
    EXPECT_FLOAT_EQ(outer.Duration(), 3.5f);
    // The first argument is 0, so progress here comes from the second, which SetUpdate(true)
    // selects.
    tweens.Update(0.0f, 2.25f);
    EXPECT_EQ(Value("x"), 1.0f);
    EXPECT_EQ(Value("y"), -1.0f);  // still in its delay
    tweens.Update(0.0f, 0.5f);     // 2.75: 0.25 into y
    EXPECT_FLOAT_EQ(Value("y"), 0.25f);
    tweens.Update(0.0f, 1.0f);
    EXPECT_EQ(Value("y"), 1.0f);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

// An endless child would keep b from ever starting, so inside a sequence it counts as one cycle: 1
// + 1.
TEST_F(SequenceTest, InfiniteChildLoopsPlayOnceInside) {
    Sequence s = tweens.NewSequence();
    s.Append(Track("a", 1.0f).SetLoops(-1)).Append(Track("b", 1.0f));
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    Step(2.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Value("b"), 1.0f);
}

}  // namespace
