#pragma once

namespace Talvex {
// The core's content types, inbound messages and hooks into every runtime and application
// start. Called once per process by the module entry.
void RegisterCore();
}  // namespace Talvex
