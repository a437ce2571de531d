#include "commands/CommandsRegistration.h"

#include "Engine/Messages.h"
#include "Engine/Serialization.h"
#include "commands/TalvexCommand.h"
#include "commands/TalvexCommandExecutor.h"
#include "commands/TalvexCommandSO.h"

namespace Talvex::Commands {

void RegisterCommands() {
    using Engine::Types::Register;
    Register<TalvexCommand, Engine::Component>();
    Register<TalvexCommandSO, Engine::Asset>();
    Register<TalvexCommandExecutor, Engine::Component>();
    // Bound calls in content run a command asset ("Execute").
    Engine::Messages::Register<TalvexCommandSO>("Execute", &TalvexCommandSO::Execute);
}

}  // namespace Talvex::Commands
