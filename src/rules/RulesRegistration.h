#pragma once

namespace Talvex::Rules {
// The rules subsystem's content types. Called once per process by the module entry.
void RegisterRules();
}  // namespace Talvex::Rules
