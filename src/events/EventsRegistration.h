#pragma once

namespace Talvex::Events {
// The event assets, their Raise for bound calls in content, and the raise-event command. Called
// once per process by the module entry.
void RegisterEvents();
}  // namespace Talvex::Events
