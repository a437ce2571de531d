/*
 * Builds the rule table and folds the entries that apply into feature availabilities. Both the id
 * index and the condition index hold positions in the feature list, so they have to be cleared or
 * rebuilt whenever features are removed. Apply walks the whole table, while ApplyChanged uses the
 * condition index to reach just the features a change can affect.
 */
#include "rules/RuleCache.h"

#include <algorithm>

namespace Talvex::Rules {

void RuleCache::Clear() {
    _features.clear();
    _index.clear();
    _byCondition.clear();
}

bool RuleCache::Add(const std::string& featureId, std::vector<std::string> conditions,
                    FeatureAvailability availability) {
    if (conditions.empty()) return false;
    // The size before the push is the position the new feature is about to take; a known id keeps
    // the position it has.
    auto [it, added] = _index.try_emplace(featureId, _features.size());
    if (added) _features.push_back(Feature{featureId, {}});
    // The conditions have to be indexed before the next line moves them away.
    IndexConditions(it->second, conditions);
    _features[it->second].entries.push_back(Entry{std::move(conditions), std::move(availability)});
    return true;
}

void RuleCache::IndexConditions(std::size_t feature, const std::vector<std::string>& conditions) {
    for (const std::string& id : conditions) {
        // A feature listed twice is still evaluated once; this only keeps the common repeat out.
        std::vector<std::size_t>& features = _byCondition[id];
        // Only the last position is compared. Adding entries for features 0, 0, 1, 0 under one
        // condition stores 0, 1, 0, and MarkChanged skips the second 0.
        if (features.empty() || features.back() != feature) features.push_back(feature);
    }
}

const std::vector<RuleCache::Entry>* RuleCache::Find(const std::string& featureId) const {
    const auto it = _index.find(featureId);
    return it == _index.end() ? nullptr : &_features[it->second].entries;
}

void RuleCache::Evaluate(const Feature& feature, const std::unordered_set<std::string>& configuration,
                         FeatureAvailability& availability) const {
    for (const Entry& entry : feature.entries) {
        const bool applies = std::all_of(entry.conditions.begin(), entry.conditions.end(),
                                         [&](const std::string& id) { return configuration.contains(id); });
        // The result is combined with what the slot already holds, so a fresh evaluation needs a
        // reset slot, as ApplyChangedTo provides.
        if (applies) availability = And(availability, entry.availability);
    }
}

void RuleCache::Apply(const std::unordered_set<std::string>& configuration,
                      std::unordered_map<std::string, FeatureAvailability>& availabilities) const {
    for (const Feature& feature : _features) {
        const auto slot = availabilities.find(feature.id);
        if (slot != availabilities.end()) Evaluate(feature, configuration, slot->second);
    }
}

void RuleCache::ApplyChanged(const std::unordered_set<std::string>& configuration,
                             const std::vector<std::string>& changed,
                             std::unordered_map<std::string, FeatureAvailability>& availabilities) const {
    ApplyChangedTo(configuration, changed, [&](const std::string& id) -> FeatureAvailability* {
        const auto slot = availabilities.find(id);
        return slot == availabilities.end() ? nullptr : &slot->second;
    });
}

void RuleCache::MarkChanged(const std::vector<std::string>& changed) const {
    // The marks are all zero between calls, so resizing is enough.
    _marked.resize(_features.size(), 0);
    _pending.clear();
    for (const std::string& id : changed) {
        const auto it = _byCondition.find(id);
        if (it == _byCondition.end()) continue;
        for (std::size_t feature : it->second) {
            if (_marked[feature] != 0) continue;
            _marked[feature] = 1;
            _pending.push_back(feature);
        }
    }
    // Clearing only the marks that were set keeps the cost tied to the change, not to the table's
    // size.
    for (std::size_t index : _pending) _marked[index] = 0;
}

}  // namespace Talvex::Rules
