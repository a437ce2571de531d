#pragma once
// Runs command lists: each entry in order, a SEQUENCE command to its end before the next (one
// that ends without waiting costs no frame), a PARALLEL one started beside the list. The executor
// is created on first use and hosts the lists' routines across scene loads.
#include <functional>

#include "Engine/Routine.h"
#include "commands/ITalvexCommand.h"
#include "core/SingletonBehaviour.h"

namespace Talvex::Commands {

class TalvexCommandExecutor : public LazySingletonBehaviour<TalvexCommandExecutor> {
public:
    // How deep lists may start lists within one call (a listener that starts the list that
    // raised it); a deeper start is refused with one line.
    static constexpr int MaxNestedStarts = 16;

    // Starts the list and returns whether it started; `onComplete` runs after the last entry has
    // been taken (parallel commands may still be running). `caller` is who the list runs for: once
    // it is destroyed the list takes no further entry and does not complete.
    bool ExecuteCommands(const Engine::Object* caller, CommandList commands, std::function<void()> onComplete = {});
    // The list itself, for callers that run it inside their own routine. A caller may have at most
    // MaxNestedStarts of its lists running at once (a list that holds a command running that same
    // list); a further one takes no entry and completes at once, with one line.
    Engine::Routine ExecuteCommandsRoutine(const Engine::Object* caller, CommandList commands,
                                           std::function<void()> onComplete = {});
};

}  // namespace Talvex::Commands
