#pragma once
// The current configuration: for every loaded feature set, its selected features in the order
// they were selected, and whether each catalogue feature is among them. A selection outlives a
// reload of the catalogue's features: it is kept by id and linked to the new indices.
#include <string>
#include <unordered_map>
#include <vector>

#include "configuration/FeatureCatalogue.h"
#include "configuration/FeatureInfos.h"

namespace Talvex::Configuration {

class CurrentSelection {
public:
    using Index = FeatureCatalogue::Index;

    // One empty selection for every set of the catalogue.
    void Reset(const FeatureCatalogue& catalogue);
    // Links the catalogue's features, after it loaded them, to the selections kept by set id.
    void Relink(const FeatureCatalogue& catalogue);
    // Empties every set's selection.
    void Clear();

    // Features whose set has no selection here are never added.
    void Add(const FeatureCatalogue& catalogue, Index feature);
    void Remove(const FeatureCatalogue& catalogue, Index feature);

    bool Contains(Index feature) const { return selected_[feature] != 0; }
    // The selection of the feature's set; null when its set has none here.
    const FeatureInfosSet* SelectionOfSetOf(Index feature) const {
        const Index slot = slotOf_[feature];
        return slot == FeatureCatalogue::kNone ? nullptr : &entries_[slot].selection;
    }
    // The set's selection; null when the set has none here.
    const FeatureInfosSet* Find(const std::string& featureSetId) const;
    // Every selected feature, sets in configuration order.
    FeatureInfosSet All() const;
    // The features of All(), in its order, without copying them.
    template <class Each>
    void ForEach(Each&& each) const {
        for (const Entry& entry : entries_)
            for (const FeatureInfos& infos : entry.selection) each(infos);
    }

private:
    struct Entry {
        FeatureSetInfos key;
        FeatureInfosSet selection;
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::string, Index> index_;
    std::vector<Index> slotOf_;    // by feature: its set's entry
    std::vector<char> selected_;  // by feature, mirrors entries_
};

}  // namespace Talvex::Configuration
