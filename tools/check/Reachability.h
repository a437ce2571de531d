#pragma once
// Reachability of one market's configuration space with a SAT solver: features never selectable
// (dead), selected in every configuration (forced), pairs never together, and rules whose
// conditions never hold together (returned, for the caller to weigh across markets). Every finding carries its witness: the smallest set of rules
// and authored links (bundles, dependencies, the document's flags) that already rules it out.
#include <chrono>
#include <string>
#include <vector>

#include "Findings.h"
#include "Space.h"

namespace Talvex::Check {

struct ReachabilityResult {
    bool complete = true;  // false when the time budget ran out
    bool empty = false;    // no valid configuration at all
    // Every candidate feature (loaded, in a loaded set, no null value) never selected, or
    // selected in every configuration, the document's own choices included; findings leave
    // those out.
    std::vector<int> dead, forced;
    std::vector<std::pair<int, int>> exclusivePairs;
    // Rules whose conditions no configuration of the market holds, with the witness.
    std::vector<std::pair<int, std::vector<std::string>>> neverApplies;
    int featuresChecked = 0;
    int queries = 0;
};

// Runs every query and adds the findings to `report`. Rules in `skipRules` (already reported as
// never applying) are not checked again.
ReachabilityResult CheckReachability(const Space& space, Report& report, std::chrono::steady_clock::time_point deadline,
                                     const std::vector<char>& skipRules, bool pairs = true);

}  // namespace Talvex::Check
