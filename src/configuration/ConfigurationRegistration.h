#pragma once

namespace Talvex::Configuration {
// The configuration's content types, and the settings asset, whose feature-set references are
// complete types only from here up. Called once per process by the module entry.
void RegisterConfiguration();
}  // namespace Talvex::Configuration
