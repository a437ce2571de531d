/*
 * Exercises coroutines started on a component: what they wait for, in which frame they resume and
 * what ends them. The fixture owns a Runtime and a host object; a test starts a routine on the
 * host, which runs at once up to its first unsatisfied wait, then steps frames of a chosen length
 * and looks at what the routine wrote. Routines report through references to locals of the test,
 * so those locals have to outlive the routine or the routine must be stopped first. Time scale and
 * frame count are read through static Time calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Routine.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"

using namespace Engine;

namespace {

// Gives routines something to run on; with a trace set it also marks when LateUpdate happens,
// against which end-of-frame waits are placed.
struct Host : Component {
    std::vector<std::string>* trace = nullptr;
    void LateUpdate() override {
        if (trace) trace->push_back("late");
    }
};

// Records the frame each step of a routine ran in.
struct Recorder {
    std::vector<std::uint64_t> frames;
    void Mark() { frames.push_back(Time::FrameCount()); }
};

Routine Inner(Recorder& r, bool waits) {
    r.Mark();
    if (waits) co_await WaitForNextFrame();
    r.Mark();
}

// The four marks of a run are, in order: Outer before, Inner before, Inner after, Outer after.
Routine Outer(Recorder& r, bool innerWaits) {
    r.Mark();
    co_await Inner(r, innerWaits);
    r.Mark();
}

// The runtime is a member, so it exists before SetUp creates the host in it.
struct RoutineFixture : ::testing::Test {
    Runtime runtime;
    Host* host = nullptr;
    void SetUp() override { host = CreateGameObject("host")->AddComponent<Host>(); }
};

}  // namespace

TEST_F(RoutineFixture, FirstStepRunsInsideStartAndNextFrameResumesOnNextStep) {
    Recorder r;
    // State comes in as parameters and not as captures: parameters are kept in the coroutine's own
    // frame, while captures stay in the lambda object, which a suspended routine could outlive.
    auto routine = [](Recorder& r) -> Routine {
        r.Mark();
        co_await WaitForNextFrame();
        r.Mark();
        co_await WaitForNextFrame();
        r.Mark();
    };
    auto h = host->StartRoutine(routine(r));
    ASSERT_EQ(r.frames, (std::vector<std::uint64_t>{0}));  // before any Step
    EXPECT_TRUE(h.IsRunning());
    runtime.Step(0.016f);
    EXPECT_EQ(r.frames, (std::vector<std::uint64_t>{0, 1}));
    runtime.Step(0.016f);
    EXPECT_EQ(r.frames, (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineFixture, NestedRoutineCostsAFrameOnlyWhenItWaits) {
    struct Case {
        bool innerWaits;
        std::vector<std::uint64_t> expected;
    };
    // Without a wait all four marks fall in the starting frame. With one, Inner finishes in frame
    // 1 and Outer goes on in that same frame, so returning from a nested routine adds no frame of
    // its own.
    for (const Case& c : {Case{false, {0, 0, 0, 0}}, Case{true, {0, 0, 1, 1}}}) {
        Recorder r;
        // Starting runs the first step at once, which makes frames.front() below the frame of the
        // start.
        host->StartRoutine(Outer(r, c.innerWaits));
        runtime.StepFrames(2);
        // Frames are counted from this case's start.
        std::uint64_t base = r.frames.front();
        std::vector<std::uint64_t> rel;
        for (auto f : r.frames) rel.push_back(f - base);
        EXPECT_EQ(rel, c.expected) << "inner waits: " << c.innerWaits;
    }
}

TEST_F(RoutineFixture, GameSecondsFollowTheTimeScaleRealSecondsDoNot) {
    struct Case {
        float scale;
        bool real;
        int framesUntilDone;  // at 0.1 s a frame for a 0.5 s wait; -1 = never within 20 frames
    };
    // At scale 2 a 0.1 s frame adds 0.2 game seconds, so 0.5 is passed at 0.6, in the third frame.
    // At scale 0 the game clock never moves, while the real wait still ends after five frames.
    const Case cases[] = {
        {1.0f, false, 5}, {2.0f, false, 3}, {0.0f, false, -1}, {0.0f, true, 5}, {2.0f, true, 5},
    };
    for (const Case& c : cases) {
        Time::SetTimeScale(c.scale);
        bool done = false;
        auto wait = [](bool real, bool& done) -> Routine {
            if (real) co_await WaitForSecondsRealtime(0.5);
            else co_await WaitForSeconds(0.5);
            done = true;
        };
        host->StartRoutine(wait(c.real, done));
        int frames = 0;
        while (!done && frames < 20) {
            runtime.Step(0.1f);
            ++frames;
        }
        EXPECT_EQ(done ? frames : -1, c.framesUntilDone) << "scale " << c.scale << " real " << c.real;
        // The paused case leaves its routine suspended with a reference to this iteration's done,
        // so it has to be stopped before done goes out of scope.
        host->StopAllRoutines();
    }
    Time::SetTimeScale(1.0f);
}

TEST_F(RoutineFixture, EndOfFrameRunsAfterLateUpdate) {
    std::vector<std::string> trace;
    host->trace = &trace;
    runtime.Step(0.016f);  // let Start run so LateUpdate is live
    trace.clear();
    auto eof = [](std::vector<std::string>& t) -> Routine {
        co_await WaitForEndOfFrame();
        t.push_back("eof");
        // Begun at the end of a frame, this wait lasts until the end of the next one and is not
        // satisfied by the frame already ending.
        co_await WaitForEndOfFrame();
        t.push_back("eof2");
    };
    host->StartRoutine(eof(trace));
    runtime.Step(0.016f);
    EXPECT_EQ(trace, (std::vector<std::string>{"late", "eof"}));
    runtime.Step(0.016f);
    EXPECT_EQ(trace, (std::vector<std::string>{"late", "eof", "late", "eof2"}));
}

TEST_F(RoutineFixture, PredicatesAndOperations) {
    bool flag = false;
    int stage = 0;
    auto op = std::make_shared<AsyncOperation>();
    // The flag and stage are references, so the test can change one and read the other between
    // steps. The operation is passed by value, which lets the routine hold it while it waits.
    auto r = [](bool& flag, int& stage, AsyncOperationPtr op) -> Routine {
        co_await WaitUntil([] { return true; });  // already true: no frame
        stage = 1;
        co_await WaitUntil([&] { return flag; });
        stage = 2;
        co_await WaitWhile([&] { return flag; });
        stage = 3;
        co_await op;
        stage = 4;
    };
    host->StartRoutine(r(flag, stage, op));
    EXPECT_EQ(stage, 1);
    runtime.Step(0.016f);
    EXPECT_EQ(stage, 1);
    flag = true;
    runtime.Step(0.016f);
    // The first condition is met in this frame, but the WaitWhile after it sees flag still true
    // and suspends, so a single step moves the stage by one.
    EXPECT_EQ(stage, 2);
    flag = false;
    runtime.Step(0.016f);
    EXPECT_EQ(stage, 3);
    // Nothing has completed the operation yet, so an extra frame must leave the stage at 3.
    runtime.Step(0.016f);
    EXPECT_EQ(stage, 3);
    op->Complete();
    runtime.Step(0.016f);
    EXPECT_EQ(stage, 4);
}

TEST_F(RoutineFixture, StopsOnDestructionDeactivationAndHandle) {
    // Four ways to end an endless routine; all must stop the ticks, release the coroutine's frame
    // and make the handle report that it is not running.
    enum class How { Destroy, Deactivate, Handle, HandleFromInside };
    for (How how : {How::Destroy, How::Deactivate, How::Handle, How::HandleFromInside}) {
        auto* h = CreateGameObject("h")->AddComponent<Host>();
        int ticks = 0;
        bool cleaned = false;
        RoutineHandle handle;
        // Lives inside the routine, so its destructor runs when the suspended coroutine's frame is
        // destroyed. The loop never returns, so no other path sets cleaned.
        struct Guard {
            bool* cleaned;
            ~Guard() { *cleaned = true; }
        };
        // self refers to the variable that receives StartRoutine's result. The first step runs
        // before that assignment, but it suspends at the wait without touching self, so by the
        // time self is read it holds the real handle.
        auto loop = [](int& ticks, bool& cleaned, RoutineHandle& self, Host* h, How how) -> Routine {
            Guard g{&cleaned};
            while (true) {
                co_await WaitForNextFrame();
                ++ticks;
                // Here the routine stops itself while running. It still goes on to its next wait,
                // from which it must not be resumed.
                if (how == How::HandleFromInside && ticks == 1) h->StopRoutine(self);
            }
        };
        handle = h->StartRoutine(loop(ticks, cleaned, handle, h, how));
        runtime.Step(0.016f);
        ASSERT_EQ(ticks, 1);
        switch (how) {
            case How::Destroy: DestroyImmediate(h->GetGameObject()); break;
            case How::Deactivate: h->GetGameObject()->SetActive(false); break;
            case How::Handle: h->StopRoutine(handle); break;
            case How::HandleFromInside: break;
        }
        // A routine that was still alive would bring ticks to 4 here.
        runtime.StepFrames(3);
        EXPECT_EQ(ticks, 1) << static_cast<int>(how);
        EXPECT_TRUE(cleaned) << "the routine's frame is released";
        EXPECT_FALSE(handle.IsRunning());
    }
}

TEST_F(RoutineFixture, ExceptionEndsTheRoutineWithALogLineAndTheLoopGoesOn) {
    auto bad = []() -> Routine {
        co_await WaitForNextFrame();
        throw std::runtime_error("boom");
    };
    LogCapture log;
    auto h = host->StartRoutine(bad());
    // The throw happens on resumption inside Step and must not escape from it.
    runtime.Step(0.016f);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(log.Count("boom"), 1u);
    runtime.Step(0.016f);
}

// Captures of a wait's predicate are released exactly once, whether the wait
// is already satisfied or suspends (a compiler that destroys co_await
// temporaries twice fails this, loudly under AddressSanitizer).
TEST_F(RoutineFixture, WaitPredicateCapturesAreReleasedOnce) {
    auto shared = std::make_shared<int>(0);
    auto r = [](std::shared_ptr<int> s) -> Routine {
        co_await WaitUntil([s] { return true; });
        co_await WaitUntil([s] { return *s > 0; });
    };
    host->StartRoutine(r(shared));
    // Three owners: shared itself, the parameter in the coroutine's frame and the copy in the
    // second predicate. The first predicate was true at once and has already given its copy back;
    // a missed release would show as 4, a double one as 2.
    EXPECT_EQ(shared.use_count(), 3) << "the routine's parameter and the pending wait";
    *shared = 1;
    runtime.Step(0.016f);
    // With *shared at 1 the wait ends and the routine finishes, which frees both its parameter and
    // the predicate.
    EXPECT_EQ(shared.use_count(), 1);
}

namespace {
// Starts, from its Update in one chosen frame, a routine that waits for the end of that frame.
struct EndOfFrameStarter : Component {
    std::uint64_t startIn = 0;
    std::vector<std::string>* trace = nullptr;
    void Update() override {
        // Equality makes the routine start in a single frame. The first stepped frame is number 1,
        // so the initial 0 matches none until the test sets a target.
        if (Time::FrameCount() != startIn) return;
        auto deferred = [](std::vector<std::string>& t) -> Routine {
            co_await WaitForEndOfFrame();
            t.push_back("deferred in frame " + std::to_string(Time::FrameCount()));
        };
        // Trace must be set before the chosen frame arrives, since it is dereferenced here without
        // a null check.
        StartRoutine(deferred(*trace));
    }
    void LateUpdate() override {
        if (trace) trace->push_back("late in frame " + std::to_string(Time::FrameCount()));
    }
};
}  // namespace

TEST_F(RoutineFixture, EndOfFrameWaitStartedInsideAFrameResumesInThatFrame) {
    std::vector<std::string> trace;
    auto* starter = host->GetGameObject()->AddComponent<EndOfFrameStarter>();
    starter->trace = &trace;
    runtime.Step(0.016f);  // Start runs: Update is live from the next frame
    // Names the frame that the next Step will run. One frame has passed, so startIn becomes 2 and
    // the expected entries are "late in frame 2" and "deferred in frame 2". Host's own trace stays
    // null and adds nothing.
    starter->startIn = Time::FrameCount() + 1;
    trace.clear();
    runtime.Step(0.016f);
    const std::string frame = std::to_string(starter->startIn);
    EXPECT_EQ(trace, (std::vector<std::string>{"late in frame " + frame, "deferred in frame " + frame}));
}

TEST_F(RoutineFixture, SecondsWaitsResumeInTheFrameThatReachesTheirDeadline) {
    struct Case {
        const char* name;
        float scale;
        double seconds;
        float step;  // binary fractions, so the clock lands exactly on the deadline
        int framesUntilDone;
    };
    // Reaching the deadline exactly counts as done: two steps of 0.25 make 0.5, and at double
    // speed two steps make 1.0 game second. A wait of zero still costs one frame, and it ends even
    // when paused because its deadline has been reached without the clock moving.
    const Case cases[] = {
        {"lands on the deadline", 1.0f, 0.5, 0.25f, 2},
        {"lands on it at double speed", 2.0f, 1.0, 0.25f, 2},
        {"zero seconds, running", 1.0f, 0.0, 0.25f, 1},
        {"zero seconds, paused", 0.0f, 0.0, 0.25f, 1},
    };
    for (const Case& c : cases) {
        Time::SetTimeScale(c.scale);
        bool done = false;
        auto wait = [](double s, bool& done) -> Routine {
            co_await WaitForSeconds(s);
            done = true;
        };
        host->StartRoutine(wait(c.seconds, done));
        EXPECT_FALSE(done) << c.name << ": a wait never ends inside the start call";
        int frames = 0;
        while (!done && frames < 10) {
            runtime.Step(c.step);
            ++frames;
        }
        EXPECT_EQ(done ? frames : -1, c.framesUntilDone) << c.name;
        host->StopAllRoutines();
    }
    Time::SetTimeScale(1.0f);
}

TEST_F(RoutineFixture, GameSecondsAreCountedOnTheGameClockAfterAPause) {
    // A second of play, then two paused: the game clock is 2 s behind the real one.
    runtime.Step(1.0f);
    Time::SetTimeScale(0.0f);
    runtime.Step(1.0f);
    runtime.Step(1.0f);
    Time::SetTimeScale(1.0f);
    // Three seconds of real time less one of game time.
    ASSERT_DOUBLE_EQ(Time::RealTime() - Time::GameTime(), 2.0);

    bool game = false, real = false;
    auto gameWait = [](bool& done) -> Routine {
        co_await WaitForSeconds(1.0);
        done = true;
    };
    auto realWait = [](bool& done) -> Routine {
        co_await WaitForSecondsRealtime(1.0);
        done = true;
    };
    // Both waits last one second. After 0.5 s both clocks are halfway; the paused 0.5 s completes
    // the real wait alone, and the game wait needs the two later steps of 0.25 s. A deadline taken
    // from the wrong clock would be off by the 2 s gap.
    host->StartRoutine(gameWait(game));
    host->StartRoutine(realWait(real));
    runtime.Step(0.5f);
    EXPECT_FALSE(game);
    EXPECT_FALSE(real);
    Time::SetTimeScale(0.0f);
    runtime.Step(0.5f);
    EXPECT_FALSE(game) << "paused: the game clock stands still";
    EXPECT_TRUE(real);
    Time::SetTimeScale(1.0f);
    runtime.Step(0.25f);
    EXPECT_FALSE(game);
    runtime.Step(0.25f);
    EXPECT_TRUE(game);
}
