#pragma once

namespace Talvex::Pricing {
// The pricing subsystem's content types. Called once per process by the module entry.
void RegisterPricing();
}  // namespace Talvex::Pricing
