/*
 * Prepares and starts asset commands; Init sets the flag only after DoInit has finished, so a
 * suspended preparation still reads as uninitialised.
 */
#include "commands/TalvexCommandSO.h"

#include "core/RoutineRunner.h"

namespace Talvex::Commands {

Engine::Routine TalvexCommandSO::DoInit() { co_return; }

Engine::Routine TalvexCommandSO::Init() {
    co_await DoInit();
    _isInit = true;
}

void TalvexCommandSO::Execute() {
    if (!_isActive) return;
    if (auto* runner = RoutineRunner::Instance()) runner->StartRoutine(ExecuteRoutine());
}

}  // namespace Talvex::Commands
