#include "commands/TalvexCommandExecutor.h"

#include <string>

#include "Engine/Log.h"

namespace Talvex::Commands {

namespace {

int g_nestedStarts = 0;

std::string NameOf(const Engine::Object* caller) { return caller ? caller->Name() : std::string("(no caller)"); }

}  // namespace

void TalvexCommandExecutor::ExecuteCommands(const Engine::Object* caller, CommandList commands,
                                            std::function<void()> onComplete) {
    if (g_nestedStarts >= MaxNestedStarts) {
        Engine::Log::Error("TalvexCommandExecutor: the command list of '" + NameOf(caller) + "' was started " +
                           std::to_string(MaxNestedStarts) +
                           " times within itself (a command that starts its own list?); this start is dropped");
        return;
    }
    ++g_nestedStarts;
    StartRoutine(ExecuteCommandsRoutine(caller, std::move(commands), std::move(onComplete)));
    --g_nestedStarts;
}

Engine::Routine TalvexCommandExecutor::ExecuteCommandsRoutine(const Engine::Object* caller, CommandList commands,
                                                              std::function<void()> onComplete) {
    const Engine::Handle<Engine::Object> owner(const_cast<Engine::Object*>(caller));
    const bool owned = caller != nullptr;
    for (std::size_t i = 0; i < commands.size(); ++i) {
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
    if (owned && !owner) co_return;
    if (onComplete) onComplete();
}

}  // namespace Talvex::Commands
