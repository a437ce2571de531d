/*
 * Runs a setup's command lists when its view is entered and left. Init prepares the commands of
 * both lists one after another; the two view events then hand a list to the shared executor with
 * an empty completion callback, so nothing here waits for the end.
 */
#include "views/ViewCommands.h"

#include <string>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "commands/TalvexCommandExecutor.h"

namespace Talvex::Views {

Engine::Routine SetupCommandsSO::Init(TalvexView&) {
    // Copied: a command's preparation may wait, and content may change the list meanwhile.
    std::vector<Engine::Handle<Commands::TalvexCommandSO>> commands = ActivationCommands;
    commands.insert(commands.end(), DeactivationCommands.begin(), DeactivationCommands.end());
    for (auto& command : commands)
        if (command) co_await command->Init();
}

void ViewCommands::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    selectedSetup = Select();
    if (const SetupCommandsSO* setup = selectedSetup.Get()) Run(*setup, setup->ActivationCommands, "activation");
}

// Uses the setup chosen at the last activation instead of choosing again, so both lists come from
// the same setup even if the screen changed in between.
void ViewCommands::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (const SetupCommandsSO* setup = selectedSetup.Get()) Run(*setup, setup->DeactivationCommands, "deactivation");
}

void ViewCommands::Run(const SetupCommandsSO& setup, const std::vector<Engine::Handle<Commands::TalvexCommandSO>>& list,
                       const char* which) {
    Engine::Log::Debug("ViewCommands: '" + GetGameObject()->Name() + "' runs the " + which + " list of '" + setup.Name() +
                       "' (" + std::to_string(list.size()) + " commands)");
    Commands::CommandList commands;
    for (const auto& command : list) commands.emplace_back(command.Get());
    Commands::TalvexCommandExecutor::Instance()->ExecuteCommands(&setup, std::move(commands), [] {});
}

}  // namespace Talvex::Views
