#pragma once

namespace Talvex::Bridges {
// The bridge's content types, its inbound messages and its start hook. Called once per
// process by the module entry.
void RegisterBridges();
}  // namespace Talvex::Bridges
