#pragma once
// The authored rules of a folder as the rules manager takes them: each rule's conditions and
// impacted features by id, in file-path order. A rule without conditions would apply to every
// configuration and one whose condition names no feature would apply more widely than written;
// both are left out, the second with one line.
#include <cstddef>
#include <string>
#include <vector>

#include "configuration/FeatureAvailability.h"

namespace Talvex::Rules {

class TalvexRule;

struct TakenRule {
    const TalvexRule* asset = nullptr;
    std::vector<std::string> conditions;
    std::vector<std::string> impacted;
    // Position in the asset's ImpactedVariants of each impacted id; unnamed entries are skipped.
    std::vector<std::size_t> impactedAt;
    FeatureAvailability result;
};

std::vector<TakenRule> TakeRules(const std::string& folder);

}  // namespace Talvex::Rules
