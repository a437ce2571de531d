#include "configuration/TalvexFeature.h"

ENGINE_TYPE(Talvex::Configuration::TalvexFeatureSet, Engine::Asset);
ENGINE_TYPE(Talvex::Configuration::TalvexFeature, Engine::Asset);

namespace Talvex::Configuration {

void TalvexFeature::Reset() {
    FeatureInfos = Configuration::FeatureInfos{};
    IsPreselected = false;
    isLockedFeature = false;
}

}  // namespace Talvex::Configuration
