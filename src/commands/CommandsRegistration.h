#pragma once

namespace Talvex::Commands {
// The command framework's types. Called once per process by the module entry.
void RegisterCommands();
}  // namespace Talvex::Commands
