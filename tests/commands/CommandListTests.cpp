// Command lists stepped with the manual clock: what each mode waits for, nested lists, inactive
// and broken entries, a caller that goes away, and a list that starts itself.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "commands/TalvexCommand.h"
#include "commands/TalvexCommandExecutor.h"
#include "commands/TalvexCommandSO.h"

namespace Talvex::Commands {
namespace {

// Shared by the trace commands of this file and cleared in SetUp, so a test sees just its own
// entries. An entry reads name.begin@frame or name.end@frame, for example first.begin@0.
std::vector<std::string> g_trace;

enum class Wait { Nothing, Frame, Seconds, Condition };

// Waits as told, noting the frame it started and ended in.
class TraceCommand : public TalvexCommand {
public:
    std::string label;
    Wait wait = Wait::Nothing;
    // Not owned. It must be set before a command with Wait::Condition runs, since the predicate
    // dereferences it, and the bool must live as long as the wait.
    const bool* condition = nullptr;
    int runs = 0;

    Engine::Routine ExecuteRoutine() override {
        ++runs;
        // The copy lives in the coroutine frame, so the begin and end entries carry the same name
        // even if label changes during the wait.
        const std::string name = label;  // read when the command runs
        g_trace.push_back(name + ".begin@" + std::to_string(Engine::Time::FrameCount()));
        switch (wait) {
            case Wait::Nothing: break;
            case Wait::Frame: co_await Engine::WaitForNextFrame(); break;
            case Wait::Seconds: co_await Engine::WaitForSeconds(1.0); break;
            case Wait::Condition: co_await Engine::WaitUntil([c = condition] { return *c; }); break;
        }
        g_trace.push_back(name + ".end@" + std::to_string(Engine::Time::FrameCount()));
    }
};

// Runs its own list inside the list that runs it.
class NestedListCommand : public TalvexCommand {
public:
    CommandList commands;
    Engine::Routine ExecuteRoutine() override {
        // Awaiting the inner list keeps this command unfinished until that list is done, so a
        // sequence around it holds its next entry back until then.
        co_await TalvexCommandExecutor::Instance()->ExecuteCommandsRoutine(this, commands);
    }
};

class CountingCommandSO : public TalvexCommandSO {
public:
    int runs = 0, inits = 0;
    Engine::Routine ExecuteRoutine() override {
        ++runs;
        co_return;
    }

protected:
    Engine::Routine DoInit() override {
        ++inits;
        co_await Engine::WaitForNextFrame();
    }
};

// Gives a test a fresh runtime whose frame count starts at 0, which is why traces can be compared
// with absolute frame numbers.
struct CommandFixture : ::testing::Test {
    Engine::Runtime rt;
    Engine::GameObject* holder = nullptr;
    bool completed = false;
    std::uint64_t completedAt = 0;

    void SetUp() override {
        g_trace.clear();
        holder = Engine::CreateGameObject("Commands");
    }
    TraceCommand* Command(const std::string& label, Wait wait, CommandExecutionMode mode = CommandExecutionMode::SEQUENCE) {
        auto* c = holder->AddComponent<TraceCommand>();
        c->label = label;
        c->wait = wait;
        c->SetExecutionMode(mode);
        return c;
    }
    // The callback may run before ExecuteCommands returns, when no entry waits, so completed can
    // be true as soon as Run is back. Tests often pass a temporary list that is gone after this
    // call while commands still wait.
    void Run(const CommandList& list, const Engine::Object* caller = nullptr) {
        TalvexCommandExecutor::Instance()->ExecuteCommands(caller, list, [this] {
            completed = true;
            completedAt = Engine::Time::FrameCount();
        });
    }
    // Steps no frame if the list has completed already. The bound of 600 frames, 10 seconds at
    // 1/60, ends the loop for a list that never completes, so returning does not prove completion.
    void StepUntilCompleted(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !completed; ++i) rt.Step(1.0f / 60);
    }
};

struct ModeCase {
    const char* name;
    std::vector<std::pair<Wait, CommandExecutionMode>> commands;
    std::uint64_t framesToComplete;  // after the frame the list was started in
};

TEST_F(CommandFixture, SequenceWaitsForEachCommandAndParallelStartsThemBeside) {
    using M = CommandExecutionMode;
    // A sequence entry adds its own wait: three waits of 1 second at 60 frames a second give 180.
    // A parallel entry adds none, so one parallel second followed by one sequence frame completes
    // after 1 frame, with the second still running.
    const ModeCase cases[] = {
        {"commands that end at once cost no frame", {{Wait::Nothing, M::SEQUENCE}, {Wait::Nothing, M::SEQUENCE}, {Wait::Nothing, M::SEQUENCE}}, 0},
        {"one frame each in sequence", {{Wait::Frame, M::SEQUENCE}, {Wait::Frame, M::SEQUENCE}, {Wait::Frame, M::SEQUENCE}}, 3},
        {"the same in parallel completes at once", {{Wait::Frame, M::PARALLEL}, {Wait::Frame, M::PARALLEL}, {Wait::Frame, M::PARALLEL}}, 0},
        {"a second each in sequence: three seconds", {{Wait::Seconds, M::SEQUENCE}, {Wait::Seconds, M::SEQUENCE}, {Wait::Seconds, M::SEQUENCE}}, 180},
        {"parallel seconds then a frame in sequence", {{Wait::Seconds, M::PARALLEL}, {Wait::Frame, M::SEQUENCE}}, 1},
        {"an empty list", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        completed = false;
        CommandList list;
        for (std::size_t i = 0; i < c.commands.size(); ++i)
            list.emplace_back(Command("c" + std::to_string(i), c.commands[i].first, c.commands[i].second));
        const auto start = Engine::Time::FrameCount();
        Run(list);
        if (c.framesToComplete == 0) EXPECT_TRUE(completed) << "completes inside ExecuteCommands";
        StepUntilCompleted();
        ASSERT_TRUE(completed);
        EXPECT_EQ(completedAt - start, c.framesToComplete);
        rt.StepSeconds(1.2);  // let parallel waits end before the next case
    }
}

TEST_F(CommandFixture, AConditionHoldsTheListAndTheNextEntryStartsInTheFrameItHolds) {
    bool open = false;
    auto* gate = Command("gate", Wait::Condition);
    gate->condition = &open;
    Run({gate, Command("after", Wait::Nothing)});
    rt.StepFrames(5);
    EXPECT_FALSE(completed);
    // Five frames have passed, so frame is 5. The next step sees the condition hold, finishes gate
    // and runs after in that same frame, which gives after.end@6.
    const auto frame = Engine::Time::FrameCount();
    open = true;
    rt.Step(1.0f / 60);
    ASSERT_TRUE(completed);
    EXPECT_EQ(g_trace.back(), "after.end@" + std::to_string(frame + 1));
}

TEST_F(CommandFixture, NestedListsRunInsideTheirCommandAndInactiveOrBrokenEntriesAreSkipped) {
    Engine::LogCapture log;
    auto* nested = holder->AddComponent<NestedListCommand>();
    auto* skipped = Command("skipped", Wait::Nothing);
    skipped->SetIsActive(false);
    nested->commands = {Command("inner1", Wait::Frame), skipped, Command("inner2", Wait::Nothing)};
    auto* notACommand = Engine::CreateGameObject("not a command");
    Run({Command("first", Wait::Nothing), nullptr, notACommand, nested, Command("last", Wait::Nothing)});
    StepUntilCompleted();
    ASSERT_TRUE(completed);
    // inner1 is the one entry that waits, so what comes before its end has frame 0 and what
    // follows has frame 1. last starts after the nested list is done.
    const std::vector<std::string> expected = {"first.begin@0", "first.end@0",  "inner1.begin@0", "inner1.end@1",
                                               "inner2.begin@1", "inner2.end@1", "last.begin@1",  "last.end@1"};
    EXPECT_EQ(g_trace, expected);
    EXPECT_EQ(skipped->runs, 0) << "an inactive command's routine is never made";
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 2u) << "one line for the empty entry, one for what is not a command";
}

TEST_F(CommandFixture, EachRunReadsTheCommandsFieldsWhenItRuns) {
    auto* first = Command("first", Wait::Frame);
    auto* second = Command("before", Wait::Nothing);
    Run({first, second});
    second->label = "after";  // changed while the first command waits
    StepUntilCompleted();
    EXPECT_EQ(g_trace.back(), "after.end@1");
}

TEST_F(CommandFixture, AListWhoseCallerIsDestroyedTakesNoFurtherEntry) {
    auto* caller = Engine::CreateGameObject("caller");
    auto* last = Command("last", Wait::Nothing);
    Run({Command("first", Wait::Frame), last}, caller);
    // The first command is waiting for the next frame here. Both commands sit on holder, not on
    // caller, so they outlive it and last->runs can still be read.
    Engine::DestroyImmediate(caller);
    rt.StepFrames(3);
    EXPECT_EQ(last->runs, 0);
    EXPECT_FALSE(completed);
}

// A command whose run starts the very list it is in: refused after a bounded depth, not a stack overflow.
class RestartingCommand : public TalvexCommand {
public:
    // A pointer, because the list has to contain this command and so can be filled only after the
    // command exists.
    CommandList* list = nullptr;
    int runs = 0;
    Engine::Routine ExecuteRoutine() override {
        ++runs;
        // The start is not awaited, so a restart nests inside the call that is still running
        // instead of waiting for a later frame.
        TalvexCommandExecutor::Instance()->ExecuteCommands(this, *list);
        co_return;
    }
};

TEST_F(CommandFixture, AListThatStartsItselfStopsAtTheNestingBound) {
    Engine::LogCapture log;
    CommandList list;
    auto* restart = holder->AddComponent<RestartingCommand>();
    restart->list = &list;
    list = {restart};
    Run(list);
    // The outer Run counts towards the bound: the starts that are let through run the command once
    // each, and the one refused after them logs the single error.
    EXPECT_EQ(restart->runs, TalvexCommandExecutor::MaxNestedStarts);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(completed) << "the outer list still completes";
    const int runs = restart->runs;
    rt.StepFrames(2);
    EXPECT_EQ(restart->runs, runs);
}

TEST_F(CommandFixture, AssetCommandsPrepareOnceByInitAndExecuteOnlyWhenActive) {
    auto* asset = static_cast<CountingCommandSO*>(Engine::Resources::Add("Commands/count", std::make_unique<CountingCommandSO>()));
    auto* host = holder->AddComponent<TraceCommand>();
    auto init = host->StartRoutine(asset->Init());
    EXPECT_FALSE(asset->IsInit()) << "DoInit waits a frame";
    rt.Step(1.0f / 60);
    EXPECT_TRUE(asset->IsInit());
    EXPECT_EQ(asset->inits, 1);
    asset->Execute();
    EXPECT_EQ(asset->runs, 1);
    asset->SetIsActive(false);
    asset->Execute();
    EXPECT_EQ(asset->runs, 1) << "an inactive asset command does nothing";
    asset->Reset();
    EXPECT_FALSE(asset->IsInit());
    asset->SetIsActive(true);
    // Reset has cleared the init state, yet the list completes without a step, so running it does
    // not wait for Init, whose DoInit needs a frame. The two entries take runs from 1 to 3.
    Run({asset, asset});
    EXPECT_TRUE(completed);
    EXPECT_EQ(asset->runs, 3) << "an asset listed twice runs twice";
}

}  // namespace
}  // namespace Talvex::Commands
