#pragma once

namespace Talvex::UIComponents {
// The UI view component and its setups, the UI component framework, its components and the
// custom elements UI documents declare by tag (swipe menu, steps, variant carousel).
// Called once per process by the module entry.
void RegisterUI();
}  // namespace Talvex::UIComponents
