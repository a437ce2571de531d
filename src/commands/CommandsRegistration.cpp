/*
 * Makes the command types known to the engine's type registry, each with its direct base, and
 * binds a message name that lets content run a command asset.
 */
#include "commands/CommandsRegistration.h"

#include "Engine/Messages.h"
#include "Engine/Serialization.h"
#include "commands/AssetCommands.h"
#include "commands/SceneCommands.h"
#include "commands/StagingCommands.h"
#include "commands/TalvexCommand.h"
#include "commands/TalvexCommandExecutor.h"
#include "commands/TalvexCommandSO.h"

namespace Talvex::Commands {

void RegisterCommands() {
    using Engine::Types::Register;
    // Within this function a base is registered ahead of the types that name it, such as
    // TransitionCheckCommand before its two checks; keep to that order when adding a type.
    Register<TalvexCommand, Engine::Component>();
    Register<TalvexCommandSO, Engine::Asset>();
    Register<TalvexCommandExecutor, Engine::Component>();
    Register<CallMethodCommand, TalvexCommand>();
    Register<ChangeApplicationThemeCommand, TalvexCommand>();
    Register<ChangeApplicationViewCommand, TalvexCommand>();
    // Names the view command as its base because it inherits that command's routine and field.
    Register<SetContentCommand, ChangeApplicationViewCommand>();
    Register<ChangeEnvironmentCommand, TalvexCommand>();
    Register<TransitionCheckCommand, TalvexCommand>();
    Register<CheckCameraTransitionCommand, TransitionCheckCommand>();
    Register<CheckViewTransitionCommand, TransitionCheckCommand>();
    Register<DebugCommand, TalvexCommand>();
    Register<SnapShotCameraCommand, TalvexCommand>();
    Register<PlayableCommandSO, TalvexCommandSO>();
    Register<ToggleSceneObjectCommandSO, TalvexCommandSO>();
    Register<WaitCommandSO, TalvexCommandSO>();
    // The staging commands hang from Kavra::StagingCommand, which this function does not register
    // itself.
    Register<TalvexDayNightCommand, Kavra::StagingCommand>();
    Register<TalvexLoadTexturesCommand, Kavra::StagingCommand>();
    Register<TalvexUnloadTexturesCommand, Kavra::StagingCommand>();
    Register<TalvexARCommand, Kavra::StagingCommand>();
    Register<TalvexStudioCommand, Kavra::StagingCommand>();
    // Bound calls in content run a command asset ("Execute").
    Engine::Messages::Register<TalvexCommandSO>("Execute", &TalvexCommandSO::Execute);
}

}  // namespace Talvex::Commands
