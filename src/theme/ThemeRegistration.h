#pragma once

namespace Talvex::Theme {
// The theme subsystem's content types. Called once per process by the module entry.
void RegisterTheme();
}  // namespace Talvex::Theme
