#pragma once

namespace Talvex::Data {
// The data subsystem's content types. Called once per process by the module entry.
void RegisterData();
}  // namespace Talvex::Data
