#pragma once

namespace Talvex::UIComponents {
// The UI view component and its setups, the UI component framework and its small components.
// Called once per process by the module entry.
void RegisterUI();
}  // namespace Talvex::UIComponents
