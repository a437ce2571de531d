/*
 * Keeps the selected features per set in entries_ and mirrors them in two arrays addressed by
 * catalogue feature index. Reset starts over with empty selections, while Relink keeps them and
 * rebuilds only the arrays. Because feature indices change when the catalogue reloads its
 * features, Relink must follow each reload before Add, Remove or Contains is given a new index.
 */
#include "configuration/CurrentSelection.h"

#include <algorithm>

namespace Talvex::Configuration {

void CurrentSelection::Reset(const FeatureCatalogue& catalogue) {
    entries_.clear();
    index_.clear();
    for (const FeatureCatalogue::Set& set : catalogue.Sets()) {
        // The size is read before the push, so it is the position the new entry is about to take.
        index_.emplace(set.key.uid, static_cast<Index>(entries_.size()));
        entries_.push_back(Entry{set.key, {}});
    }
    Relink(catalogue);
}

void CurrentSelection::Relink(const FeatureCatalogue& catalogue) {
    const auto& features = catalogue.Features();
    slotOf_.assign(features.size(), FeatureCatalogue::kNone);
    selected_.assign(features.size(), 0);
    // Features of one set share the catalogue's slot for it: each set's id is looked up once.
    constexpr Index kUnresolved = FeatureCatalogue::kNone - 1;
    // kUnresolved means not looked up yet, kNone means looked up without finding an entry; keeping
    // them apart saves repeating a failed lookup for each feature of that set.
    std::vector<Index> entryOfSetSlot(catalogue.SetSlotCount(), kUnresolved);
    for (std::size_t n = 0; n < features.size(); ++n) {
        if (!features[n].set) continue;
        Index& entry = entryOfSetSlot[features[n].setSlot];
        if (entry == kUnresolved) {
            const auto it = index_.find(features[n].set->FeatureSetID);
            entry = it == index_.end() ? FeatureCatalogue::kNone : it->second;
        }
        slotOf_[n] = entry;
    }
    // Selected ids that the catalogue no longer has stay in their selection but set no flag here.
    for (const Entry& entry : entries_)
        for (const FeatureInfos& infos : entry.selection)
            if (Index n = catalogue.FeatureOf(infos.uid); n != FeatureCatalogue::kNone) selected_[n] = 1;
}

void CurrentSelection::Clear() {
    for (Entry& entry : entries_) entry.selection.Clear();
    std::fill(selected_.begin(), selected_.end(), 0);
}

void CurrentSelection::Add(const FeatureCatalogue& catalogue, Index feature) {
    // Leaving before either write keeps selected_ in step with entries_ for a feature whose set
    // has no entry.
    const Index slot = slotOf_[feature];
    if (slot == FeatureCatalogue::kNone) return;
    entries_[slot].selection.Add(catalogue[feature].asset->FeatureInfos);
    selected_[feature] = 1;
}

void CurrentSelection::Remove(const FeatureCatalogue& catalogue, Index feature) {
    const Index slot = slotOf_[feature];
    if (slot == FeatureCatalogue::kNone) return;
    entries_[slot].selection.Remove(catalogue[feature].asset->UID);
    selected_[feature] = 0;
}

const FeatureInfosSet* CurrentSelection::Find(const std::string& featureSetId) const {
    auto it = index_.find(featureSetId);
    return it == index_.end() ? nullptr : &entries_[it->second].selection;
}

FeatureInfosSet CurrentSelection::All() const {
    FeatureInfosSet all;
    for (const Entry& entry : entries_)
        for (const FeatureInfos& infos : entry.selection) all.Add(infos);
    return all;
}

}  // namespace Talvex::Configuration
