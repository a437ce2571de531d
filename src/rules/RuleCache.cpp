#include "rules/RuleCache.h"

#include <algorithm>

namespace Talvex::Rules {

void RuleCache::Clear() {
    _features.clear();
    _index.clear();
}

bool RuleCache::Add(const std::string& featureId, std::vector<std::string> conditions,
                    FeatureAvailability availability) {
    if (conditions.empty()) return false;
    auto [it, added] = _index.try_emplace(featureId, _features.size());
    if (added) _features.push_back(Feature{featureId, {}});
    _features[it->second].entries.push_back(Entry{std::move(conditions), std::move(availability)});
    return true;
}

const std::vector<RuleCache::Entry>* RuleCache::Find(const std::string& featureId) const {
    const auto it = _index.find(featureId);
    return it == _index.end() ? nullptr : &_features[it->second].entries;
}

void RuleCache::Apply(const std::unordered_set<std::string>& configuration,
                      std::unordered_map<std::string, FeatureAvailability>& availabilities) const {
    for (const Feature& feature : _features) {
        const auto slot = availabilities.find(feature.id);
        if (slot == availabilities.end()) continue;
        for (const Entry& entry : feature.entries) {
            const bool applies = std::all_of(entry.conditions.begin(), entry.conditions.end(),
                                             [&](const std::string& id) { return configuration.contains(id); });
            if (applies) slot->second = And(slot->second, entry.availability);
        }
    }
}

}  // namespace Talvex::Rules
