#pragma once
// An authored availability rule: when every condition feature is selected, each impacted
// feature gets `Result`.
#include <vector>

#include "Engine/Asset.h"
#include "Engine/Object.h"
#include "Engine/Serialization.h"
#include "configuration/TalvexFeature.h"
#include "configuration/FeatureAvailability.h"

namespace Talvex::Rules {

class TalvexRule : public Engine::Asset {
public:
    std::vector<Engine::Handle<Configuration::TalvexFeature>> ConditionsVariants;
    std::vector<Engine::Handle<Configuration::TalvexFeature>> ImpactedVariants;
    FeatureAvailability Result;

    template <class V>
    void Visit(V& v) {
        Engine::Asset::Visit(v);
        v("ConditionsVariants", ConditionsVariants);
        v("ImpactedVariants", ImpactedVariants);
        v("Result", Result);
    }
};

}  // namespace Talvex::Rules
