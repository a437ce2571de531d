#pragma once
// Rule findings that need no market: conditions that exclude each other by construction, and
// entries that can never change an availability under the `And` precedence.
#include <vector>

#include "Content.h"
#include "Findings.h"

namespace Talvex::Check {

// Returns, by rule, whether it was reported as never applying (the market checks skip those).
std::vector<char> CheckRules(const Content& content, Report& report);

}  // namespace Talvex::Check
