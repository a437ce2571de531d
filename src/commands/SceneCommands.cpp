/*
 * Implements the routines of commands that sit on scene objects. View and environment changes are
 * handed to a service looked up at each run, and the routine ends without waiting for them. The
 * transition checks instead pass a nested list to the shared executor and wait until it reports
 * the end.
 */
#include "commands/SceneCommands.h"

#include <algorithm>

#include "Engine/Log.h"
#include "Engine/Services.h"
#include "commands/CommandServices.h"
#include "commands/TalvexCommandExecutor.h"

namespace Talvex::Commands {

namespace {
template <class List, class T>
bool Contains(const List& list, const T* item) {
    // Compares identity, not content. A null item matches nothing, not even an empty entry in the
    // list.
    return item && std::any_of(list.begin(), list.end(), [item](const auto& entry) { return entry.Get() == item; });
}
}  // namespace

Engine::Routine CallMethodCommand::ExecuteRoutine() {
    _method.Invoke();
    co_return;
}

Engine::Routine ChangeApplicationThemeCommand::ExecuteRoutine() { co_return; }

Engine::Routine ChangeApplicationViewCommand::ExecuteRoutine() {
    if (!_view) {
        Engine::Log::Warning("ChangeApplicationViewCommand on '" + GetGameObject()->Name() + "': no view to change to");
        co_return;
    }
    if (auto* views = Engine::Services::Get<IViewFacilities>()) views->RequestView(_view.Get());
}

Engine::Routine ChangeEnvironmentCommand::ExecuteRoutine() {
    auto* environments = Engine::Services::Get<IEnvironmentChanges>();
    if (!environments) co_return;
    if (_loadPreviousEnvInstead) {
        environments->ChangeToPreviousEnvironment(_newView.Get());
    } else if (!_newEnv) {
        Engine::Log::Warning("ChangeEnvironmentCommand on '" + GetGameObject()->Name() + "': no environment to change to");
    } else {
        environments->ChangeEnvironment(_newEnv->DisplayName, true, false, false);
    }
}

Engine::Routine TransitionCheckCommand::ExecuteRoutine() {
    const bool match = Matches();
    // Ends when both are true (a listed transition to skip) or both are false (an unlisted one
    // where only listed ones run).
    if (Skip() == match) co_return;
    // Cleared before the start; done afterwards, it could wipe out a completion already reported,
    // and the wait would never end.
    IsFinished = false;
    // The component may be destroyed while its nested commands run. The handle then turns null,
    // the callback does nothing and the wait ends.
    Engine::Handle<TransitionCheckCommand> self(this);
    const bool started = TalvexCommandExecutor::Instance()->ExecuteCommands(this, _commands, [self] {
        if (self) self->IsFinished = true;
    });
    if (!started) co_return;  // refused with a line; waiting would never end
    co_await Engine::WaitUntil([self] { return !self || self->IsFinished; });
}

bool CheckCameraTransitionCommand::Matches() const {
    const auto* views = Engine::Services::Get<IViewFacilities>();
    // Without a provider nothing matches, so a skipping check runs its commands and the other kind
    // does not.
    if (!views) return false;
    // One side is enough: a listed previous camera matches whatever the next one is.
    return Contains(_previousVariableCameraSOs, views->PreviousCameraSO()) ||
           Contains(_nextVariableCameraSOs, views->NextCameraSO());
}

bool CheckViewTransitionCommand::Matches() const {
    const auto* views = Engine::Services::Get<IViewFacilities>();
    if (!views) return false;
    return Contains(_previousViewsSOs, views->PreviousViewSO()) || Contains(_nextViewsSOs, views->CurrentViewSO());
}

Engine::Routine DebugCommand::ExecuteRoutine() { co_await Engine::WaitForSeconds(_delay); }

Engine::Routine SnapShotCameraCommand::ExecuteRoutine() {
    co_await Engine::WaitForEndOfFrame();  // the frame has been drawn
    if (auto* views = Engine::Services::Get<IViewFacilities>()) views->ShowCameraSnapshot();
    co_await Engine::WaitForEndOfFrame();
}

}  // namespace Talvex::Commands
