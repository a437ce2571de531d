/*
 * Implements commands kept as assets: playing or stopping a playable, switching a scene object,
 * and waiting. DoInit prepares the variable or the wait that ExecuteRoutine reads later; the
 * container handed to a variable is null when no view service is provided. The playing flag and
 * the prepared wait outlive a run and are cleared by Reset.
 */
#include "commands/AssetCommands.h"

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Services.h"
#include "commands/CommandServices.h"
#include "commands/SceneCommands.h"

namespace Talvex::Commands {

namespace {
Engine::GameObject* ContainerNamed(const std::string& name) {
    auto* views = Engine::Services::Get<IViewFacilities>();
    return views ? views->Container(name) : nullptr;
}
}  // namespace

// ---- playable -------------------------------------------------------------------------------

Engine::Routine PlayableCommandSO::DoInit() {
    if (VariableBaseSO* playable = _playable.Get()) co_await playable->Init(ContainerNamed("Playables"));
}

Engine::Routine PlayableCommandSO::ExecuteRoutine() {
    Engine::Object* playable = _playable ? _playable->GetValue() : nullptr;
    if (!playable) {
        Engine::Log::Warning("PlayableCommandSO '" + Name() + "': no playable to play");
        co_return;
    }
    Engine::Handle<Engine::Object> held(playable);
    auto* playables = Engine::Services::Get<IPlayables>();
    // Leaves before the flag changes, so the first run that finds a provider still plays.
    if (!playables) co_return;
    if (!_isPlaying) {
        // Set before the await, so a run that starts while Play is still under way takes the stop
        // branch.
        _isPlaying = true;
        co_await playables->Play(*held);
    } else {
        co_await playables->Stop(*held);
    }
}

void PlayableCommandSO::Reset() {
    TalvexCommandSO::Reset();
    _isPlaying = false;
}

// ---- scene object ---------------------------------------------------------------------------

Engine::Routine ToggleSceneObjectCommandSO::DoInit() {
    if (VariableBaseSO* variable = _variable.Get()) co_await variable->Init(ContainerNamed("Instances"));
}

Engine::Routine ToggleSceneObjectCommandSO::ExecuteRoutine() {
    Engine::Object* value = _variable ? _variable->GetValue() : nullptr;
    Engine::GameObject* object = dynamic_cast<Engine::GameObject*>(value);
    if (!object)
        if (auto* component = dynamic_cast<Engine::Component*>(value)) object = component->GetGameObject();
    // An empty variable, or a value that is neither an object nor a component, ends the command
    // without effect or log line.
    if (object) object->SetActive(_isActive);
    co_return;
}

// ---- wait -----------------------------------------------------------------------------------

Engine::Routine WaitCommandSO::DoInit() {
    // The delay is read here, so a later change to _delay counts only after the next DoInit.
    _yieldInstruction.emplace(_delay);
    co_return;
}

Engine::Routine WaitCommandSO::ExecuteRoutine() {
    if (_yieldInstruction) {
        Engine::WaitForSecondsRealtime wait = *_yieldInstruction;  // each run waits anew
        co_await wait;
    } else {
        co_await Engine::WaitForNextFrame();
    }
}

void WaitCommandSO::Reset() {
    TalvexCommandSO::Reset();
    _yieldInstruction.reset();
}

}  // namespace Talvex::Commands
