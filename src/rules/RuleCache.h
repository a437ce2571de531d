#pragma once
// The compiled rule table: per impacted feature, the (conditions, availability) entries in the
// order they were added, and their evaluation against a configuration.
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

private:
    std::vector<Feature> _features;
    std::unordered_map<std::string, std::size_t> _index;
};

template <class Predicate>
std::vector<std::string> RuleCache::RemoveFeaturesUnless(Predicate keep) {
    std::vector<std::string> dropped;
    std::vector<Feature> kept;
    for (Feature& f : _features) {
        if (keep(f.id)) kept.push_back(std::move(f));
        else dropped.push_back(f.id);
    }
    _features = std::move(kept);
    _index.clear();
    for (std::size_t i = 0; i < _features.size(); ++i) _index.emplace(_features[i].id, i);
    return dropped;
}

}  // namespace Talvex::Rules
