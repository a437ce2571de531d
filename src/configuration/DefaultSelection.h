#pragma once
// The features a fresh configuration is started from: the document's locked and preselected
// features, each set's authored defaults, then the host's defaults. The configuration manager
// runs them as one change; the content checker replays the same start.
#include <string>
#include <vector>

#include "configuration/FeatureCatalogue.h"

namespace Talvex::Configuration {

// `documentDefaults` are the host's default feature ids in the document's order; ids that name
// no loaded feature are skipped with one line each. An exclusive set whose feature the document
// fixes or names as a default keeps that one, not the set's own default.
std::vector<FeatureCatalogue::Index> DefaultCandidates(const FeatureCatalogue& catalogue,
                                                       const std::vector<std::string>& documentDefaults);

}  // namespace Talvex::Configuration
