#pragma once
// `why FEATURE`: the feature's availability in one configuration of one market, with every rule
// entry that concerns it in the order the rules manager combines them, and the one that won.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Space.h"

namespace Talvex::Check {

// The market's default configuration with the user's picks played on it in order, by the
// configuration manager's own selection algorithm on the content's catalogue: the default start,
// then one change per pick, the rules' availabilities following the configuration after each.
// Ids that name no loaded feature are skipped with a note. The result is by feature, as in Space.
std::vector<char> Configure(const Space& space, const std::vector<std::string>& picks, std::vector<std::string>& notes);

// Explains `featureId` in the configuration `held`; false when the feature is not loaded.
bool Explain(const Space& space, const std::vector<char>& held, const std::string& featureId, nlohmann::json& out);
std::string ExplainText(const nlohmann::json& explanation);

}  // namespace Talvex::Check
