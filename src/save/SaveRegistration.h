#pragma once

namespace Talvex::Save {
// The save subsystem's content types. Called once per process by the module entry.
void RegisterSave();
}  // namespace Talvex::Save
