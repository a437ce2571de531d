#pragma once

namespace Talvex::App {

// The content types of every platform module the module's content names, registered once
// before anything loads; later calls do nothing.
void RegisterPlatformTypes();

}  // namespace Talvex::App
