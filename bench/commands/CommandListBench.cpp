// Command lists whose commands end at once: the executor's own cost per command.
#include <benchmark/benchmark.h>

#include "Engine/GameObject.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "commands/TalvexCommand.h"
#include "commands/TalvexCommandExecutor.h"

namespace {

using namespace Talvex::Commands;

class InstantCommand : public TalvexCommand {
public:
    int* runs = nullptr;
    Engine::Routine ExecuteRoutine() override {
        ++*runs;
        co_return;
    }
};

CommandList MakeList(Engine::GameObject& holder, int count, int& runs) {
    CommandList list;
    for (int i = 0; i < count; ++i) {
        auto* c = holder.AddComponent<InstantCommand>();
        c->runs = &runs;
        list.emplace_back(c);
    }
    return list;
}

// One list of 100 commands, run to its end inside the call.
void BM_ListOf100InstantCommands(benchmark::State& state) {
    Engine::Runtime rt;
    int runs = 0;
    const CommandList list = MakeList(*Engine::CreateGameObject("holder"), 100, runs);
    auto* executor = TalvexCommandExecutor::Instance();
    for (auto _ : state) executor->ExecuteCommands(nullptr, list, {});
    state.SetItemsProcessed(static_cast<std::int64_t>(runs));
}
BENCHMARK(BM_ListOf100InstantCommands);

// 1,000 lists of one command started in one frame, then the frame.
void BM_ThousandListsInOneFrame(benchmark::State& state) {
    Engine::Runtime rt;
    int runs = 0;
    const CommandList list = MakeList(*Engine::CreateGameObject("holder"), 1, runs);
    auto* executor = TalvexCommandExecutor::Instance();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) executor->ExecuteCommands(nullptr, list, {});
        rt.Step(1.0f / 60);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(runs));
}
BENCHMARK(BM_ThousandListsInOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
