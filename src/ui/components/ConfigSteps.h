#pragma once
// What the step navigation knows about the configurator's steps: the step views in order, the
// feature set each step configures, and the order flow, in which the trim is fixed.
#include <optional>
#include <string>

#include "core/TalvexConstantsData.h"

namespace Talvex::Configuration {
class TalvexFeatureSet;
}

namespace Talvex::UIComponents::ConfigSteps {

// The number of entries of Views.ConfigSteps; 0 without settings.
int Count();
// The index of `view` in Views.ConfigSteps; -1 when it is not a step (or is null).
int IndexOf(const Views::TalvexViewSO* view);
// Entry `index` of Views.ConfigSteps; null outside the list.
Views::TalvexViewSO* At(int index);
bool IsStep(const Views::TalvexViewSO* view);
// Views.Summary, or null.
Views::TalvexViewSO* Summary();
bool IsSummary(const Views::TalvexViewSO* view);
// The feature set of the settings' Features group that a step view configures (the trim step
// the trim set, and so on); null for any other view.
const Configuration::TalvexFeatureSet* FeatureSetOf(const Views::TalvexViewSO* view);
// The display name the data document gives a loaded feature set; none when it gives none.
std::optional<std::string> DisplayName(const std::string& featureSetId);
// The data document's order flow.
bool IsOrderFlow();

}  // namespace Talvex::UIComponents::ConfigSteps
