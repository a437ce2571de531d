#pragma once
// `why FEATURE`: the feature's availability in one configuration of one market, with every rule
// entry that concerns it in the order the rules manager combines them, and the one that won.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Space.h"

namespace Talvex::Check {

// The market's default configuration with the user's picks played on it in order. A stand-in
// for the configuration manager's selection until that algorithm can run without the scene:
// exclusive sets and exclusive features replace, other picks toggle, null values clear their
// set, bundles follow their feature, dependents leave with what they depend on, and forced
// features stay.
std::vector<char> Configure(const Space& space, const std::vector<std::string>& picks, std::vector<std::string>& notes);

// Explains `featureId` in the configuration `held`; false when the feature is not loaded.
bool Explain(const Space& space, const std::vector<char>& held, const std::string& featureId, nlohmann::json& out);
std::string ExplainText(const nlohmann::json& explanation);

}  // namespace Talvex::Check
