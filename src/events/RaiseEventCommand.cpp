/*
 * Runs the bound calls synchronously and finishes without ever suspending.
 */
#include "events/RaiseEventCommand.h"

namespace Talvex::Events {

Engine::Routine RaiseEventCommand::ExecuteRoutine() {
    _event.Invoke();
    co_return;
}

}  // namespace Talvex::Events
