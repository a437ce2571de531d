#pragma once

namespace Talvex::Views {
// The views subsystem's content types. Called once per process by the module entry.
void RegisterViews();
}  // namespace Talvex::Views
