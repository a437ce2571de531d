/*
 * Drops run-time state; clearing a set flag also advances ForcingFlag::Changes().
 */
#include "configuration/TalvexFeature.h"

namespace Talvex::Configuration {

void TalvexFeature::Reset() {
    FeatureInfos = Configuration::FeatureInfos{};
    IsPreselected = false;
    isLockedFeature = false;
}

}  // namespace Talvex::Configuration
