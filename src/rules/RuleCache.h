#pragma once
// The compiled rule table: per impacted feature, the (conditions, availability) entries in the
// order they were added, and their evaluation against a configuration. A feature's availability
// depends only on its own entries, so after a change only the features with an entry that names
// a changed feature in its conditions need to be evaluated again.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "configuration/FeatureAvailability.h"

namespace Talvex::Rules {

class RuleCache {
public:
    struct Entry {
        // Feature ids that must all be in the configuration; never empty.
        std::vector<std::string> conditions;
        FeatureAvailability availability;
    };
    struct Feature {
        std::string id;
        std::vector<Entry> entries;
    };

    void Clear();
    // Appends an entry to the feature's list (creating it on first use). An entry without
    // conditions would apply to every configuration; it is not added and false is returned.
    bool Add(const std::string& featureId, std::vector<std::string> conditions, FeatureAvailability availability);

    // Features in the order their ids were first added.
    const std::vector<Feature>& Features() const { return _features; }
    // The feature's entries, or null.
    const std::vector<Entry>* Find(const std::string& featureId) const;
    // Drops every entry of features `keep` rejects; returns the ids dropped, in order.
    template <class Predicate>
    std::vector<std::string> RemoveFeaturesUnless(Predicate keep);

    // Combines, feature by feature and entry by entry, the availability of every entry whose
    // conditions all hold in `configuration` into `availabilities`. Features without an entry
    // in `availabilities` are skipped: they name nothing that is loaded.
    void Apply(const std::unordered_set<std::string>& configuration,
               std::unordered_map<std::string, FeatureAvailability>& availabilities) const;

    // As Apply on availabilities that were all AVAILABLE, for the features whose entries name one
    // of `changed` (ids selected or deselected since `availabilities` were last computed) in
    // their conditions: each of those is reset and evaluated again; every other one keeps its value.
    void ApplyChanged(const std::unordered_set<std::string>& configuration, const std::vector<std::string>& changed,
                      std::unordered_map<std::string, FeatureAvailability>& availabilities) const;
    // The same on availabilities kept elsewhere: `slotOf(id)` gives the feature's availability, or
    // null for an id without one.
    template <class SlotOf>
    void ApplyChangedTo(const std::unordered_set<std::string>& configuration, const std::vector<std::string>& changed,
                        SlotOf slotOf) const;

private:
    void IndexConditions(std::size_t feature, const std::vector<std::string>& conditions);
    // The features with an entry that names one of `changed`, each once, in _pending.
    void MarkChanged(const std::vector<std::string>& changed) const;
    void Evaluate(const Feature& feature, const std::unordered_set<std::string>& configuration,
                  FeatureAvailability& availability) const;

    std::vector<Feature> _features;
    std::unordered_map<std::string, std::size_t> _index;
    // Condition id -> indexes in _features of the features with an entry that names it.
    std::unordered_map<std::string, std::vector<std::size_t>> _byCondition;
    // Scratch of ApplyChanged: one mark per feature (all clear between calls), so that each is
    // evaluated once.
    mutable std::vector<char> _marked;
    mutable std::vector<std::size_t> _pending;
};

template <class SlotOf>
void RuleCache::ApplyChangedTo(const std::unordered_set<std::string>& configuration,
                               const std::vector<std::string>& changed, SlotOf slotOf) const {
    MarkChanged(changed);
    for (std::size_t index : _pending) {
        const Feature& feature = _features[index];
        FeatureAvailability* slot = slotOf(feature.id);
        if (slot == nullptr) continue;
        *slot = FeatureAvailability{};
        Evaluate(feature, configuration, *slot);
    }
}

template <class Predicate>
std::vector<std::string> RuleCache::RemoveFeaturesUnless(Predicate keep) {
    std::vector<std::string> dropped;
    // Usually every feature is kept: the table and its indexes then stay as they are.
    const auto first = std::find_if_not(_features.begin(), _features.end(), [&](const Feature& f) { return keep(f.id); });
    if (first == _features.end()) return dropped;
    std::vector<Feature> kept;
    for (Feature& f : _features) {
        if (keep(f.id)) kept.push_back(std::move(f));
        else dropped.push_back(f.id);
    }
    _features = std::move(kept);
    _index.clear();
    _byCondition.clear();
    for (std::size_t i = 0; i < _features.size(); ++i) {
        _index.emplace(_features[i].id, i);
        for (const Entry& entry : _features[i].entries) IndexConditions(i, entry.conditions);
    }
    return dropped;
}

}  // namespace Talvex::Rules
