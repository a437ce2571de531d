#pragma once
// What a host tool shows of the configurator's panels: the step on screen, the panel's feature
// on display and the prices as the screen shows them.
#include <nlohmann/json.hpp>

namespace Talvex::App {

// {"step": view name or null, "panel": {...} or null, "prices": {"total": text or null, ...}}
nlohmann::json ConfiguratorStateJson();

}  // namespace Talvex::App
