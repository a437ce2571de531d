/*
 * Runs command lists as coroutines under two separate limits, both set by MaxNestedStarts.
 * ExecuteCommands bounds starts nested on the call stack, while ExecuteCommandsRoutine bounds the
 * unfinished lists of one caller, which may be spread over many frames. They refuse differently:
 * the first returns false and never calls onComplete, the second calls it and ends.
 */
#include "commands/TalvexCommandExecutor.h"

#include <map>
#include <string>

#include "Engine/Log.h"
#include "Engine/Statics.h"

namespace Talvex::Commands {

namespace {

// Raised only around StartRoutine, so it counts starts still on the call stack, whoever the caller
// is; a list that is merely suspended no longer counts.
int g_nestedStarts = 0;

// Lists running per caller; reset with the runtime, as a list never outlives it.
std::map<const Engine::Object*, int>& RunningLists() {
    static std::map<const Engine::Object*, int> running;
    static bool registered = (Engine::Statics::Register([] { running.clear(); }), true);
    (void)registered;
    return running;
}

// Counts one list for as long as the coroutine frame holding it exists, whichever way the routine
// ends. A copy would take the count down twice, hence the deleted copy operations.
struct RunningList {
    const Engine::Object* caller;
    explicit RunningList(const Engine::Object* c) : caller(c) { ++RunningLists()[caller]; }
    ~RunningList() {
        auto& running = RunningLists();
        // The entry can be gone already if the runtime's reset cleared the map first. Erasing at
        // zero keeps finished callers from piling up.
        if (auto it = running.find(caller); it != running.end() && --it->second <= 0) running.erase(it);
    }
    RunningList(const RunningList&) = delete;
    RunningList& operator=(const RunningList&) = delete;
};

std::string NameOf(const Engine::Object* caller) { return caller ? caller->Name() : std::string("(no caller)"); }

}  // namespace

bool TalvexCommandExecutor::ExecuteCommands(const Engine::Object* caller, CommandList commands,
                                            std::function<void()> onComplete) {
    if (g_nestedStarts >= MaxNestedStarts) {
        Engine::Log::Error("TalvexCommandExecutor: the command list of '" + NameOf(caller) + "' was started " +
                           std::to_string(MaxNestedStarts) +
                           " times within itself (a command that starts its own list?); this start is dropped");
        return false;
    }
    ++g_nestedStarts;
    StartRoutine(ExecuteCommandsRoutine(caller, std::move(commands), std::move(onComplete)));
    --g_nestedStarts;
    return true;
}

Engine::Routine TalvexCommandExecutor::ExecuteCommandsRoutine(const Engine::Object* caller, CommandList commands,
                                                              std::function<void()> onComplete) {
    // The handle tells whether the caller still exists, but it is also empty for a null caller;
    // owned keeps the two apart, so a list without a caller is not taken for an abandoned one.
    const Engine::Handle<Engine::Object> owner(const_cast<Engine::Object*>(caller));
    const bool owned = caller != nullptr;
    // This comes before the list counts itself: with 16 lists of a caller running, the seventeenth
    // stops here. Lists without a caller are not limited.
    if (const auto it = RunningLists().find(caller); owned && it != RunningLists().end() && it->second >= MaxNestedStarts) {
        Engine::Log::Error("TalvexCommandExecutor: " + std::to_string(MaxNestedStarts) + " lists of '" + NameOf(caller) +
                           "' are running within each other (a list that holds itself?); this one is skipped");
        if (onComplete) onComplete();
        co_return;
    }
    const RunningList running(caller);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // Asked again for each entry, because the command awaited before it may have destroyed the
        // caller, which the warnings below read by raw pointer.
        if (owned && !owner) co_return;  // the list's caller is gone
        Engine::Object* entry = commands[i].Get();
        if (entry == nullptr) {
            Engine::Log::Warning("TalvexCommandExecutor: entry " + std::to_string(i) + " of the command list of '" +
                                 NameOf(caller) + "' is empty; skipped");
            continue;
        }
        auto* command = dynamic_cast<ITalvexCommand*>(entry);
        if (command == nullptr) {
            Engine::Log::Warning("TalvexCommandExecutor: entry " + std::to_string(i) + " of the command list of '" +
                                 NameOf(caller) + "' ('" + entry->Name() + "') is not a command; skipped");
            continue;
        }
        if (!command->IsActive()) continue;
        if (command->ExecutionMode() == CommandExecutionMode::PARALLEL) {
            StartRoutine(command->ExecuteRoutine());
        } else {
            co_await command->ExecuteRoutine();
        }
    }
    // The last command may have destroyed the caller after the loop's final check.
    if (owned && !owner) co_return;
    if (onComplete) onComplete();
}

}  // namespace Talvex::Commands
