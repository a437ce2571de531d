/*
 * Drives a tween manager by hand and checks what its tweens write, which callbacks run and when
 * handles go dead. The fixture owns the manager, and a test moves time forward through Step or a
 * direct Update call, so results depend on the deltas passed in and not on a clock. Tweens are
 * built by chaining on the returned handle, write through setter lambdas into fixture fields or
 * locals, and are then compared with values worked out from the elapsed time. Several tables run
 * one body over many cases: frame rates, loop types, ways of ending and bad input values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/Object.h"
#include "Tween/Manager.h"

namespace {

using Tween::Ease;
using Tween::Handle;
using Tween::LoopType;
using Tween::Manager;

// Members are destroyed in reverse order, so the manager goes last, after the fields its lambdas
// write to. That works because a manager going away runs no setter or callback, which
// HandlesOfKilledTweensAreInert checks for callbacks.
class TweenTest : public testing::Test {
protected:
    // Passes the same delta as game time and real time, so tweens of both kinds advance alike.
    // Tests that need the two to differ call Update themselves.
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
    }
    // A linear 0 -> 1 tween of `value` over `duration`.
    Handle Linear(float duration = 1.0f) {
        return tweens.FromTo<float>([this](float v) { value = v; }, 0.0f, 1.0f, duration).SetEase(Ease::Linear);
    }

    Manager tweens;
    // Starts outside the 0 to 1 range of Linear, so a test can tell a setter that has not run from
    // one that wrote 0.
    float value = -1.0f;
    std::vector<std::string> log;
};

// Each pair multiplies to about one second, the length of the tween under test. Adding a delta
// such as 1/60 sixty times in floats need not give exactly 1, yet the tween has to finish on that
// very frame.
struct FrameCase {
    float delta;
    int frames;
};

class TweenFinalFrame : public TweenTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(TweenFinalFrame, CompletesOnTheLastFrameWithTheExactEndValue) {
    const auto [delta, frames] = GetParam();
    int completed = 0;
    // 0.1 + (0.7 - 0.1) need not equal 0.7 in float arithmetic. The exact comparison after the
    // last step therefore demands the end value itself, not an interpolated one.
    Handle h = tweens.FromTo<float>([this](float v) { value = v; }, 0.1f, 0.7f, 1.0f)
                   .SetEase(Ease::OutBounce)
                   .OnComplete([&] { ++completed; });
    // Stops one frame short: with 0.25 and 4 frames this is 0.75 s, where the tween must still be
    // active and away from its end value.
    Step(delta, frames - 1);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(h.IsActive());
    EXPECT_NE(value, 0.7f);
    Step(delta);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(value, 0.7f);
    EXPECT_FALSE(h.IsActive());
    // Extra frames after the end show that completion is not reported twice.
    Step(delta, 3);
    EXPECT_EQ(completed, 1);
}

INSTANTIATE_TEST_SUITE_P(Rates, TweenFinalFrame,
                         testing::Values(FrameCase{0.25f, 4}, FrameCase{0.1f, 10}, FrameCase{1.0f / 60.0f, 60},
                                         FrameCase{1.0f / 30.0f, 30}, FrameCase{1.0f / 3.0f, 3}));

// The getter is read once the delay has run out, not when the tween is created. With a start of 3
// and an end of 4, half a second later the value is 3.5; had 2 been read at creation it would be
// 3.
TEST_F(TweenTest, ToReadsTheStartValueWhenTheDelayEnds) {
    value = 2.0f;
    int started = 0;
    tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, 4.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnStart([&] { ++started; });
    Step(0.25f);
    EXPECT_EQ(started, 0);
    value = 3.0f;  // changed during the delay: this is the start value
    Step(0.25f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(value, 3.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 3.5f);
    Step(0.5f);
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(started, 1);
}

// Time left over in the frame that ends the delay is spent on the tween: 0.4 + 0.2 - 0.5 leaves
// 0.1. Elapsed leaves the delay out, and a tween waiting on its delay still counts as playing.
TEST_F(TweenTest, DelayHoldsTheTweenThenTheRestOfTheFrameCounts) {
    Handle h = Linear().SetDelay(0.5f);
    Step(0.4f);
    EXPECT_EQ(value, -1.0f);  // untouched while waiting
    EXPECT_TRUE(h.IsPlaying());
    Step(0.2f);
    EXPECT_NEAR(value, 0.1f, 1e-6);
    EXPECT_NEAR(h.Elapsed(), 0.1f, 1e-6);
}

// `at` is the total time played over one-second loops, and `expected` is the value shown at that
// time.
struct LoopCase {
    LoopType type;
    int loops;
    float at;
    float expected;
};

class TweenLoops : public TweenTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, ValueAlongTheLoops) {
    const auto& c = GetParam();
    Linear().SetLoops(c.loops, c.type);
    // Reaches the time in four equal frames, so some cases cross a loop boundary in the middle of
    // a frame.
    Step(c.at / 4.0f, 4);
    EXPECT_NEAR(value, c.expected, 1e-5);
}

// At 1.25 s the second loop is a quarter done: Restart shows 0.25 and Yoyo, running backwards,
// 0.75. Incremental adds the range once per finished loop, so 2.5 s gives 2 + 0.5. Times past the
// end hold the final value: Yoyo ends at 0 after two loops and at 1 after three.
INSTANTIATE_TEST_SUITE_P(Types, TweenLoops,
                         testing::Values(LoopCase{LoopType::Restart, 2, 1.25f, 0.25f},
                                         LoopCase{LoopType::Restart, 2, 2.0f, 1.0f},
                                         LoopCase{LoopType::Yoyo, 2, 1.25f, 0.75f},
                                         LoopCase{LoopType::Yoyo, 2, 2.0f, 0.0f},
                                         LoopCase{LoopType::Yoyo, 3, 2.5f, 0.5f},
                                         LoopCase{LoopType::Yoyo, 3, 9.0f, 1.0f},
                                         LoopCase{LoopType::Incremental, 3, 2.5f, 2.5f},
                                         LoopCase{LoopType::Incremental, 3, 5.0f, 3.0f}));

// The step callback runs at the end of each loop, the last one included, so three loops give three
// steps and one completion. The ten-second frame crosses two boundaries and must report both.
TEST_F(TweenTest, LoopBoundariesFireStepCompleteAndOnlyTheLastCompletes) {
    int steps = 0;
    int completed = 0;
    Handle h = Linear().SetLoops(3).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completed; });
    Step(1.0f);
    EXPECT_EQ(value, 1.0f);  // a boundary shows the end of the loop, not the next start
    EXPECT_EQ(steps, 1);
    Step(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-6);
    Step(10.0f);  // one big frame crosses the rest
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(h.IsActive());
}

// With -1 loops there is no end to jump to, so Complete leaves the tween running and Duration is
// infinite. Kill is what ends it. The hundred frames cover 30 s, about thirty loops.
TEST_F(TweenTest, InfiniteLoopsNeverCompleteAndIgnoreComplete) {
    int completed = 0;
    Handle h = Linear().SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completed; });
    Step(0.3f, 100);
    EXPECT_TRUE(h.IsActive());
    h.Complete();
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(std::isinf(h.Duration()));
    h.Kill();
    EXPECT_FALSE(h.IsActive());
}

// `end` is a plain function pointer, which the table's lambdas convert to because they capture
// nothing. `log` holds the expected callbacks in order.
struct EndCase {
    const char* name;
    void (*end)(Handle&);
    std::vector<std::string> log;
    float value;
};

class TweenEnding : public TweenTest, public testing::WithParamInterface<EndCase> {};

// A plain Kill leaves the value at 0.5 and skips the completion callback. Kill(true) and Complete
// both move to the end value and report completion before the kill.
TEST_P(TweenEnding, KillAndCompleteCallbacks) {
    const auto& c = GetParam();
    Handle h = Linear().OnComplete([this] { log.push_back("complete"); }).OnKill([this] { log.push_back("kill"); });
    Step(0.5f);
    c.end(h);
    EXPECT_EQ(log, c.log);
    EXPECT_FLOAT_EQ(value, c.value);
    EXPECT_FALSE(h.IsActive());
    Step(1.0f);
    EXPECT_EQ(log, c.log);  // nothing more once it is gone
    EXPECT_FLOAT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TweenEnding,
    testing::Values(EndCase{"Kill", [](Handle& h) { h.Kill(); }, {"kill"}, 0.5f},
                    EndCase{"KillCompleting", [](Handle& h) { h.Kill(true); }, {"complete", "kill"}, 1.0f},
                    EndCase{"Complete", [](Handle& h) { h.Complete(); }, {"complete", "kill"}, 1.0f}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The handle is stored first because the callback has to refer to it. The second update, at 0.5 s,
// kills the tween, and neither the six remaining frames nor the completion may follow.
TEST_F(TweenTest, KillFromItsOwnUpdateStopsEverythingAfter) {
    int updates = 0;
    int kills = 0;
    bool completed = false;
    Handle h = Linear();
    h.OnUpdate([&] {
         if (++updates == 2) h.Kill();
     })
        .OnKill([&] { ++kills; })
        .OnComplete([&] { completed = true; });
    Step(0.25f, 8);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(h.IsActive());
}

// The callback ends its own tween again while that tween is already completing. Both calls must do
// nothing, otherwise completion would recurse or the kill would be reported twice.
TEST_F(TweenTest, KillAndCompleteFromOwnCompletionFireOnce) {
    int kills = 0;
    int completes = 0;
    Handle h = Linear();
    h.OnComplete([&] {
         ++completes;
         h.Complete();
         h.Kill(true);
     }).OnKill([&] { ++kills; });
    Step(2.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, KillingAnotherTweenDuringTheUpdateSkipsIt) {
    float other = 0.0f;
    Handle second;
    // `second` is still empty here, but it is captured by reference, so the callback sees the
    // handle assigned on the next line. The first tween was created earlier and updates earlier,
    // which lets it kill the second before that one has written anything.
    Linear().OnUpdate([&] { second.Kill(); });
    second = tweens.FromTo<float>([&](float v) { other = v; }, 5.0f, 6.0f, 1.0f);
    Step(0.5f);
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(other, 0.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, TweenCreatedInACallbackStartsOnTheNextUpdate) {
    float other = 0.0f;
    // Adds a tween to the manager while the manager is in the middle of its update. The new one
    // waits for the next Update, so `other` stays 0 in this frame and reaches 10 + 10 * 0.5 = 15
    // in the next.
    Linear().OnComplete([&] { tweens.FromTo<float>([&](float v) { other = v; }, 10.0f, 20.0f, 1.0f).SetEase(Ease::Linear); });
    Step(1.0f);
    EXPECT_EQ(other, 0.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(other, 15.0f);
}

TEST_F(TweenTest, HandlesOfKilledTweensAreInert) {
    Handle h = Linear();
    // Both handles refer to one tween, so killing it through the first makes the copy inert too.
    // Chained setters on a dead handle are accepted and ignored, and Duration reads 0.
    Handle copy = h;
    h.Kill();
    int calls = 0;
    copy.SetDelay(1.0f).SetLoops(3).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; }).Play();
    copy.Complete();
    copy.Kill(true);
    EXPECT_FALSE(copy.IsActive());
    EXPECT_FALSE(copy.IsPlaying());
    EXPECT_EQ(copy.Duration(), 0.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Handle().IsActive());

    // The handle is declared outside the scope on purpose: it outlives its manager and must still
    // answer IsActive and Complete.
    Handle orphan;
    {
        Manager local;
        orphan = local.FromTo<float>([&](float) { ++calls; }, 0.0f, 1.0f, 1.0f).OnKill([&] { ++calls; });
    }
    EXPECT_FALSE(orphan.IsActive());
    orphan.Complete();
    EXPECT_EQ(calls, 0);  // a manager going away calls nothing
}

// Update takes the game delta first and the real delta second; SetUpdate(true) makes a tween
// follow the second. The real-time one gets 0.5 + 0.125 = 0.625 while the game one gets 0 + 0.25.
TEST_F(TweenTest, RealTimeTweensIgnoreTheGameDelta) {
    float game = 0.0f;
    float real = 0.0f;
    tweens.FromTo<float>([&](float v) { game = v; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear);
    tweens.FromTo<float>([&](float v) { real = v; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    tweens.Update(0.0f, 0.5f);  // time scale 0
    EXPECT_FLOAT_EQ(game, 0.0f);
    EXPECT_FLOAT_EQ(real, 0.5f);
    tweens.Update(0.25f, 0.125f);
    EXPECT_FLOAT_EQ(game, 0.25f);
    EXPECT_FLOAT_EQ(real, 0.625f);
    tweens.Update(-1.0f, -1.0f);  // negative deltas count as none
    EXPECT_FLOAT_EQ(game, 0.25f);
    EXPECT_FLOAT_EQ(real, 0.625f);
}

// A paused tween is active but not playing, and paused time is lost: 0.25 + 0.5 gives 0.75, with
// the half second in between left out.
TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Handle h = Linear();
    Step(0.25f);
    h.Pause();
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    h.Play();
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, KillByTargetAndIdTouchesOnlyTheirOwn) {
    // Only the addresses of these two serve as targets; nothing animates them.
    int a = 0, b = 0;
    std::vector<std::string> killed;
    auto make = [&](const void* target, const char* id) {
        return tweens.FromTo<float>([](float) {}, 0.0f, 1.0f, 1.0f).SetTarget(target).SetId(id).OnKill([&killed, id] {
            killed.push_back(id);
        });
    };
    make(&a, "a1");
    make(&a, "a2");
    Handle hb = make(&b, "b1");
    EXPECT_TRUE(tweens.IsTweening(&a));
    EXPECT_EQ(tweens.Kill(&a), 2u);
    EXPECT_FALSE(tweens.IsTweening(&a));
    // Kill callbacks run in creation order.
    EXPECT_EQ(killed, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(tweens.KillById("nope"), 0u);
    EXPECT_EQ(tweens.Complete(&b), 1u);
    EXPECT_FALSE(hb.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillAllCompletingRunsEachToItsEnd) {
    float x = 0.0f, y = 0.0f;
    tweens.FromTo<float>([&](float v) { x = v; }, 0.0f, 2.0f, 1.0f);
    // After 0.1 s this tween is still inside its one-second delay. Completing it has to set the
    // end value all the same and count it among the two.
    tweens.FromTo<float>([&](float v) { y = v; }, 0.0f, 3.0f, 5.0f).SetDelay(1.0f);
    Step(0.1f);
    EXPECT_EQ(tweens.KillAll(true), 2u);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 3.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// Unlike KillAll, Clear runs not even the kill callback, and the setter is not called either, so
// `value` keeps its initial -1.
TEST_F(TweenTest, ClearDropsEverythingWithoutCallbacks) {
    int calls = 0;
    Handle h = Linear().OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    tweens.Clear();
    Step(2.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(value, -1.0f);
}

// At half time out-quad gives 1 - 0.5 * 0.5 = 0.75, in-quad gives 0.25 and so 5 of 20, and linear
// gives half of each component. After the full second the vectors must equal their ends exactly.
TEST_F(TweenTest, VectorsAndTheDefaultEase) {
    glm::vec3 pos{};
    glm::vec4 colour{};
    glm::vec2 size{};
    tweens.FromTo<glm::vec3>([&](glm::vec3 v) { pos = v; }, {0, 0, 0}, {2, -4, 8}, 1.0f).SetEase(Ease::Linear);
    tweens.To<glm::vec4>([&] { return colour; }, [&](glm::vec4 v) { colour = v; }, {1, 1, 1, 0}, 1.0f);
    tweens.FromTo<glm::vec2>([&](glm::vec2 v) { size = v; }, {0, 0}, {10, 20}, 1.0f).SetEase(Ease::InQuad);
    Step(0.5f);
    EXPECT_FLOAT_EQ(pos.y, -2.0f);
    EXPECT_FLOAT_EQ(pos.z, 4.0f);
    EXPECT_FLOAT_EQ(colour.r, 0.75f);  // out-quad unless told otherwise
    EXPECT_FLOAT_EQ(colour.a, 0.0f);
    EXPECT_FLOAT_EQ(size.y, 5.0f);
    Step(0.5f);
    EXPECT_EQ(pos, glm::vec3(2, -4, 8));
    EXPECT_EQ(colour, glm::vec4(1, 1, 1, 0));
}

TEST_F(TweenTest, AnimationCurveEaseSpansTheWholeCurve) {
    // A curve over [0, 2] that rises then returns: the tween ends where it began.
    Tween::AnimationCurve punch({Tween::Keyframe(0, 0), Tween::Keyframe(1, 1), Tween::Keyframe(2, 0)});
    // Four seconds of tween are stretched over two seconds of curve, so 3 s reads the curve at
    // 1.5. The curve's last key is 0, which is why the tween finishes on its start value, 10, and
    // not on 20.
    tweens.FromTo<float>([this](float v) { value = v; }, 10.0f, 20.0f, 4.0f).SetEase(punch);
    Step(2.0f);
    EXPECT_FLOAT_EQ(value, 20.0f);  // halfway = curve time 1
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 10.0f + 10.0f * punch.Evaluate(1.5f));
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 10.0f);
}

// A tween of no length would repeat without end under infinite loops, so it completes once
// instead, even when the first delta is 0.
TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstUpdate) {
    int completed = 0;
    tweens.FromTo<float>([this](float v) { value = v; }, 0.0f, 5.0f, 0.0f).SetLoops(-1).OnComplete([&] { ++completed; });
    Step(0.0f);
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DelayedCallRunsAfterItsTime) {
    int calls = 0;
    // The last argument selects real time. The first update passes 10 s of game time, which must
    // not count, and the two real deltas of 0.25 add up to the delay.
    tweens.DelayedCall(0.5f, [&] { ++calls; }, true);
    tweens.Update(10.0f, 0.25f);
    EXPECT_EQ(calls, 0);
    tweens.Update(0.0f, 0.25f);
    EXPECT_EQ(calls, 1);
}

struct Target : Engine::Object {
    float value = 0.0f;
};

// The last two callbacks hold a raw pointer, so running either after the reset would write to
// freed memory. The handle goes inactive as soon as the object dies, before another Update, and
// later calls on it do nothing.
TEST_F(TweenTest, DestroyedLinkedObjectDropsTheTweenSilently) {
    auto target = std::make_unique<Target>();
    int calls = 0;
    Target* raw = target.get();
    Handle h = tweens.FromTo<float>([raw](float v) { raw->value = v; }, 0.0f, 1.0f, 1.0f)
                   .SetLink(raw)
                   .OnUpdate([&calls] { ++calls; })
                   .OnComplete([raw, &calls] {
                       ++calls;
                       raw->value = 9.0f;
                   })
                   .OnKill([raw, &calls] {
                       ++calls;
                       raw->value = 9.0f;
                   });
    Step(0.25f);
    EXPECT_EQ(calls, 1);
    // SetLink alone is enough for the object to be found as a target.
    EXPECT_TRUE(tweens.IsTweening(raw));
    target.reset();  // freed: the tween must never reach it again
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(tweens.IsTweening(raw));
    Step(0.25f);
    h.Complete();
    h.Kill(true);
    EXPECT_EQ(tweens.KillAll(true), 0u);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ObjectTargetIsLinkedAndDestroyingItStopsUpdates) {
    Target target;
    Handle h = tweens.FromTo<float>([&](float v) { target.value = v; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear).SetTarget(&target);
    Step(0.5f);
    EXPECT_FLOAT_EQ(target.value, 0.5f);
    EXPECT_TRUE(tweens.IsTweening(&target));
    Engine::DestroyImmediate(&target);
    Step(0.25f);
    EXPECT_FLOAT_EQ(target.value, 0.5f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

struct BadValueCase {
    const char* what;
    float from, to;
    bool useGetter;     // the start value comes from a getter when the delay ends
    bool setterCalled;  // false: both ends are bad and nothing is set
    float held;         // the value every step sets
    const char* logged;
    // GoogleTest finds this by argument lookup and prints the case's title when a test fails.
    friend void PrintTo(const BadValueCase& c, std::ostream* os) { *os << c.what; }
};

class TweenBadValues : public TweenTest, public testing::WithParamInterface<BadValueCase> {};

// A bad end is replaced by the good one, which is then held throughout. With both bad the setter
// is not called at all, yet start and completion still fire.
TEST_P(TweenBadValues, NeverSetANaNAndStillComplete) {
    const BadValueCase& c = GetParam();
    Engine::LogCapture capture;
    std::vector<float> seen;
    int started = 0, completed = 0;
    auto setter = [&](float v) { seen.push_back(v); };
    Handle h = c.useGetter ? tweens.To<float>([&] { return c.from; }, setter, c.to, 0.5f)
                           : tweens.FromTo<float>(setter, c.from, c.to, 0.5f);
    h.SetDelay(0.25f).OnStart([&] { ++started; }).OnComplete([&] { ++completed; });
    // Eight frames make 1 s, past the 0.25 s delay and 0.5 s duration, so spare frames follow the
    // end.
    Step(0.125f, 8);
    EXPECT_EQ(started, 1) << c.what;
    EXPECT_EQ(completed, 1) << c.what << ": a caller waiting for the end is not left hanging";
    EXPECT_EQ(!seen.empty(), c.setterCalled) << c.what;
    // NaN compares unequal to everything, so this also catches a NaN reaching the setter.
    for (float v : seen) EXPECT_EQ(v, c.held) << c.what;
    // One warning for the whole tween, not one per frame.
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 1u) << c.what;
    EXPECT_EQ(capture.Count(c.logged), 1u) << c.what;
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();
// An infinite end is treated and reported like a NaN. In the last row the held value is not
// compared, since nothing is set.
INSTANTIATE_TEST_SUITE_P(
    Values, TweenBadValues,
    testing::Values(BadValueCase{"start NaN", NaN, 2.0f, false, true, 2.0f, "start value is not a number"},
                    BadValueCase{"end infinite", 3.0f, Inf, false, true, 3.0f, "end value is not a number"},
                    BadValueCase{"getter NaN", NaN, 4.0f, true, true, 4.0f, "start value is not a number"},
                    BadValueCase{"both NaN", NaN, NaN, false, false, 0.0f, "start and end values are not a number"}));

TEST_F(TweenTest, BadVectorComponentAndBadCurveKeysNeverReachTheSetter) {
    Engine::LogCapture capture;
    glm::vec3 seen(0.0f);
    bool finite = true;
    // A single bad component spoils the whole end vector, so x and z stay at the start too. The
    // sum is NaN or infinite if any component is, so one isfinite call covers all three.
    tweens.FromTo<glm::vec3>([&](glm::vec3 v) { seen = v; finite = finite && std::isfinite(v.x + v.y + v.z); },
                             glm::vec3(0.0f), glm::vec3(1.0f, NaN, 1.0f), 1.0f);
    // A curve built in code with a NaN key: the tween falls back to linear time.
    Tween::AnimationCurve curve({Tween::Keyframe(0, 0), Tween::Keyframe(0.5f, NaN), Tween::Keyframe(1, 1)});
    float eased = -1.0f;
    tweens.FromTo<float>([&](float v) { eased = v; }, 0.0f, 1.0f, 1.0f).SetEase(curve);
    Step(0.25f, 2);
    EXPECT_TRUE(finite);
    EXPECT_EQ(seen, glm::vec3(0.0f)) << "the tween holds its good end";
    // 0.5 at half time shows linear time; the default out-quad would give 0.75.
    EXPECT_FLOAT_EQ(eased, 0.5f);
    EXPECT_EQ(capture.Count("end value is not a number"), 1u);
}

TEST_F(TweenTest, ATweenOnAnAlreadyDestroyedTargetNeverRuns) {
    Target target;
    Engine::DestroyImmediate(&target);
    int calls = 0;
    // Linking to a dead object ends the tween inside the chain, so the OnComplete that follows is
    // put on an inert handle and is not called by Complete either.
    Handle h = tweens.FromTo<float>([&](float) { ++calls; }, 0.0f, 1.0f, 0.5f).SetLink(&target).OnComplete([&] { ++calls; });
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(tweens.IsTweening(&target));
    Step(0.25f, 4);
    h.Complete();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
