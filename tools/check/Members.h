#pragma once
// Members of content objects that no field of their type names (a misspelt field): the module
// reads past each with one log line; the checker reads every content file as the module reads it
// and reports each as an error, with the nearest member the type has.
#include <filesystem>

#include "Findings.h"

namespace Talvex::Check {

// Reads every JSON file under `root` through the engine, with every type of the module known:
// scene files as scenes (no object woken), the rest as assets and object trees.
void CheckUnknownMembers(const std::filesystem::path& root, Report& report);

}  // namespace Talvex::Check
