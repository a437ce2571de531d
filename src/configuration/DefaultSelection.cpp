/*
 * Builds the ordered, duplicate-free list of features to start from. A first pass resolves the
 * document's ids and marks the exclusive sets already decided by them or by preselected and locked
 * features. Only then are the sets walked, since a feature found late can overrule a default met
 * early; the document's defaults are appended last.
 */
#include "configuration/DefaultSelection.h"

#include "Engine/Log.h"

namespace Talvex::Configuration {

namespace {

using Index = FeatureCatalogue::Index;
constexpr Index kNone = FeatureCatalogue::kNone;

const char* const kLog = "TalvexConfigurationManager: ";

}  // namespace

std::vector<Index> DefaultCandidates(const FeatureCatalogue& catalogue, const std::vector<std::string>& documentDefaults) {
    std::vector<Index> candidates;
    std::vector<char> seen(catalogue.Features().size(), 0);
    // A feature reached twice keeps its first position, so a locked one the document also names
    // stays among its set's features.
    auto add = [&](Index n) {
        if (seen[n]) return;
        seen[n] = 1;
        candidates.push_back(n);
    };
    std::vector<Index> fromDocument;
    std::vector<char> decided(catalogue.SetSlotCount(), 0);
    // Only exclusive sets are decided. If a set's own default is red and the document names blue,
    // an exclusive set yields blue alone, any other set red and then blue.
    auto decide = [&](Index n) {
        const auto& feature = catalogue[n];
        if (feature.set && feature.set->IsExclusive && feature.setSlot != kNone) decided[feature.setSlot] = 1;
    };
    for (const std::string& id : documentDefaults) {
        if (Index n = catalogue.FeatureOf(id); n != kNone) {
            fromDocument.push_back(n);
            decide(n);
        } else {
            Engine::Log::Warning(std::string(kLog) + "default '" + Engine::Log::HostText(id) +
                                 "' names no loaded feature; skipped");
        }
    }
    for (const FeatureCatalogue::Set& set : catalogue.Sets())
        for (Index n : set.features)
            if (catalogue[n].asset->IsPreselected || catalogue[n].asset->isLockedFeature) decide(n);

    for (const FeatureCatalogue::Set& set : catalogue.Sets()) {
        for (Index n : set.features)
            if (catalogue[n].asset->IsPreselected || catalogue[n].asset->isLockedFeature) add(n);
        for (const auto& handle : set.asset->DefaultSelectedFeatures) {
            const TalvexFeature* feature = handle.Get();
            if (!feature) continue;
            const Index n = catalogue.FeatureOf(feature);
            if (n == kNone) {
                Engine::Log::Error(std::string(kLog) + "default '" + feature->UID + "' of " + set.key.uid +
                                   " is not a loaded feature; skipped");
                continue;
            }
            const auto& entry = catalogue[n];
            // Tests the set the feature belongs to, which need not be the one listing it as a
            // default.
            if (entry.set && entry.set->IsExclusive && entry.setSlot != kNone && decided[entry.setSlot]) continue;
            add(n);
        }
    }
    for (Index n : fromDocument) add(n);
    return candidates;
}

}  // namespace Talvex::Configuration
