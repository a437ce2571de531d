#pragma once

namespace Talvex::Screen {
// The screen subsystem's content types. Called once per process by the module entry.
void RegisterScreen();
}  // namespace Talvex::Screen
