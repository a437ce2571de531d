#pragma once
// Decides, for every loaded feature, whether the buyer may pick it in the current configuration.
// Authored rules and the data document's locked and preselected features are compiled into one
// rule table at start-up; a configuration change evaluates again the features whose rules name
// a feature that was selected or deselected since the last change.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Engine/Routine.h"
#include "Engine/Services.h"
#include "configuration/TalvexConfigurationManager.h"
#include "core/TalvexManager.h"
#include "core/ViewMap.h"
#include "configuration/FeatureAvailability.h"
#include "rules/RuleCache.h"

namespace Talvex::Rules {

class TalvexRulesManager : public TalvexManager<TalvexRulesManager>, public Configuration::IFeatureAvailabilitySource {
public:
    // The current availability; (AVAILABLE, none) for an id of no loaded feature.
    const FeatureAvailability& GetFeatureAvailability(const std::string& featureId) const override;
    void RecomputeAvailabilities() override { Recompute(); }

    void OnConfigurationChanged(const Configuration::FeatureInfosSet& selectedFeatures,
                                const Configuration::FeatureInfosSet& deselectedFeatures);

    // The compiled table, for inspection.
    const RuleCache& Rules() const { return _ruleCache; }

    template <class V>
    void Visit(V& v) {
        TalvexManager<TalvexRulesManager>::Visit(v);
    }

protected:
    void SpawnInit() override { Engine::Services::Provide<Configuration::IFeatureAvailabilitySource>(*this, *this); }
    Engine::Routine Init() override;
    void OnDestroy() override;

private:
    void Recompute();

    // The availability of `featureId`, or null for an id of no loaded feature.
    FeatureAvailability* AvailabilityOf(std::string_view featureId);

    RuleCache _ruleCache;
    // Every loaded feature's availability, found by id.
    KeyText _availabilityIds;
    ViewMap<std::size_t> _availabilityIndex;
    std::vector<FeatureAvailability> _availabilities;
    // The ids the availabilities were last computed for; none before the first change, which
    // agrees with every availability being AVAILABLE since no rule applies without conditions.
    std::unordered_set<std::string> _configuration;
    std::unordered_set<std::string> _nextConfiguration;
    std::vector<std::string> _changed;
    bool _subscribed = false;
};

}  // namespace Talvex::Rules
