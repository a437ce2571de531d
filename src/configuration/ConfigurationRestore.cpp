/*
 * Brings a selection to a state the rules accept by repeating small steps until none is left to
 * do. Run applies the request; each round then recomputes the rules and either takes out what is
 * refused or, when nothing is refused, fills empty exclusive sets. A round with neither to do ends
 * the loop. Apply is the one place here that adds to or removes from the selection, and it records
 * each change for the combined result. The two kinds of step share leftOut_: DefaultOf does not
 * offer again what TakeOut removed.
 */
#include "configuration/ConfigurationRestore.h"

#include <algorithm>

#include "Engine/Log.h"

namespace Talvex::Configuration {

namespace {

using Index = FeatureCatalogue::Index;
constexpr Index kNone = FeatureCatalogue::kNone;

const char* const kLog = "LoadConfiguration: ";

}  // namespace

// Owns none of the four; the catalogue, selection, algorithm and rules must outlive this object.
ConfigurationRestore::ConfigurationRestore(const FeatureCatalogue& catalogue, CurrentSelection& selection,
                                           SelectionAlgorithm& algorithm, IFeatureAvailabilitySource* rules)
    : catalogue_(catalogue), selection_(selection), algorithm_(algorithm), rules_(rules) {}

SelectionChange ConfigurationRestore::Run(const std::vector<Index>& requested,
                                          const std::vector<std::string>& documentDefaults) {
    const std::size_t features = catalogue_.Features().size();
    // These arrays are indexed by catalogue position, so the catalogue must not be reloaded while
    // Run works. Refilling them here lets one object serve several runs.
    everSelected_.assign(features, 0);
    everDeselected_.assign(features, 0);
    leftOut_.assign(features, 0);
    reportedEmptySet_.assign(catalogue_.Sets().size(), 0);
    selectedOrder_.clear();
    deselectedOrder_.clear();

    Apply(algorithm_.Run(catalogue_, selection_, rules_, requested));
    // Each round takes out at least one feature for good or fills an empty set with one never
    // taken out, so the rounds are bounded; the bound only guards against rules that contradict
    // themselves through the features they hold selected.
    const std::size_t rounds = 2 * features + 4;
    // With 10 features the bound is 24: the check comes before the work, so at most 24 rounds do
    // something and the next pass only logs. The change gathered so far is still returned.
    for (std::size_t round = 0;; ++round) {
        if (round == rounds) {
            Engine::Log::Error(std::string(kLog) + "the car did not settle under the rules; it stays as it is");
            break;
        }
        // Has to come before the checks: the last step changed the selection, and the statuses
        // read below must answer for the car as it is now.
        Recompute();
        if (const std::vector<Index> refused = NotAllowed(); !refused.empty()) {
            // Defaults wait for a round that refuses nothing, because a removal can empty a set or
            // change what the rules allow in it.
            TakeOut(refused);
            continue;
        }
        const std::vector<Index> defaults = DefaultsForEmptySets(documentDefaults);
        if (defaults.empty()) break;
        Apply(algorithm_.Run(catalogue_, selection_, rules_, defaults));
    }

    // The final selection decides which list a feature goes to, so none is in both. One picked and
    // then taken out is reported as deselected, even if it was not selected before Run.
    SelectionChange whole;
    for (Index n : selectedOrder_)
        if (selection_.Contains(n)) whole.selected.push_back(n);
    for (Index n : deselectedOrder_)
        if (!selection_.Contains(n)) whole.deselected.push_back(n);
    return whole;
}

// Additions go first, so a feature listed on both sides ends up removed. The flags let a feature
// into each order list once, at its first change, however often it comes and goes.
void ConfigurationRestore::Apply(const SelectionChange& change) {
    for (Index n : change.selected) {
        selection_.Add(catalogue_, n);
        if (!everSelected_[n]) {
            everSelected_[n] = 1;
            selectedOrder_.push_back(n);
        }
    }
    for (Index n : change.deselected) {
        selection_.Remove(catalogue_, n);
        if (!everDeselected_[n]) {
            everDeselected_[n] = 1;
            deselectedOrder_.push_back(n);
        }
    }
}

void ConfigurationRestore::Recompute() {
    if (rules_) rules_->RecomputeAvailabilities();
}

ConfigurationRestore::Status ConfigurationRestore::StatusOf(Index n) const {
    return rules_ ? rules_->GetFeatureAvailabilityStatus(catalogue_[n].asset->UID) : Status::AVAILABLE;
}

bool ConfigurationRestore::Counts(Index n) const { return selection_.Contains(n) || StatusOf(n) == Status::SELECTED; }

// Read from the asset on each call, because the rules may set these flags after loading and a
// remembered answer could be out of date.
bool ConfigurationRestore::Forced(Index n) const {
    const TalvexFeature* asset = catalogue_[n].asset;
    return asset->IsPreselected || asset->isLockedFeature;
}

// Looks at direct dependencies only; chains settle over the rounds. If A needs B, B needs C and C
// is missing, B is refused first; A goes with B's deselection or is refused a round later, once B
// no longer counts.
Index ConfigurationRestore::MissingDependency(Index n) const {
    for (Index d : catalogue_[n].dependencies)
        if (!Counts(d)) return d;
    return kNone;
}

bool ConfigurationRestore::Refused(Index n) const {
    const Status status = StatusOf(n);
    return status == Status::NOT_AVAILABLE || status == Status::HIDDEN || MissingDependency(n) != kNone;
}

std::vector<Index> ConfigurationRestore::NotAllowed() const {
    std::vector<Index> refused;
    const std::size_t features = catalogue_.Features().size();
    // Preselected and locked features come back with every change: taking them out would not last.
    for (Index n = 0; n < features; ++n)
        if (selection_.Contains(n) && !Forced(n) && Refused(n)) refused.push_back(n);
    return refused;
}

// Expects the result of NotAllowed with the selection still unchanged, so that the log lines give
// the reasons as they stood before the removal.
void ConfigurationRestore::TakeOut(const std::vector<Index>& features) {
    for (Index n : features) {
        leftOut_[n] = 1;
        const std::string& uid = catalogue_[n].asset->UID;
        const Status status = StatusOf(n);
        if (status == Status::NOT_AVAILABLE || status == Status::HIDDEN) {
            Engine::Log::Warning(std::string(kLog) + "'" + uid + "' is " + std::string(Rules::ToString(status)) +
                                 " in the restored car; left out");
        } else {
            // No refusing status, so a dependency must be missing and the index is valid. For a
            // feature that is not refused this would index the catalogue with kNone.
            Engine::Log::Warning(std::string(kLog) + "'" + uid + "' needs '" +
                                 catalogue_[MissingDependency(n)].asset->UID +
                                 "', which the restored car does not hold; left out");
        }
    }
    const SelectionChange change = algorithm_.Deselect(catalogue_, selection_, rules_, features);
    // What goes with them: their bundles and the features that depend on them.
    std::vector<Index> along;
    // Must run before Apply, after which the selection would no longer show which of these were
    // held. Features marked in the loop above already have their log line.
    for (Index n : change.deselected) {
        if (!selection_.Contains(n) || leftOut_[n]) continue;
        leftOut_[n] = 1;
        along.push_back(n);
    }
    Apply(change);
    for (Index n : along) {
        const std::string& uid = catalogue_[n].asset->UID;
        // Asked after Apply, so a dependency that has just gone is found and can be named.
        if (const Index missing = MissingDependency(n); missing != kNone) {
            Engine::Log::Warning(std::string(kLog) + "'" + uid + "' needs '" + catalogue_[missing].asset->UID +
                                 "', which was left out; left out too");
        } else {
            Engine::Log::Warning(std::string(kLog) + "'" + uid + "' goes with a feature that was left out; left out too");
        }
    }
}

std::vector<Index> ConfigurationRestore::DefaultsForEmptySets(const std::vector<std::string>& documentDefaults) {
    std::vector<Index> defaults;
    const auto& sets = catalogue_.Sets();
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const FeatureCatalogue::Set& set = sets[s];
        if (!set.asset || !set.asset->IsExclusive) continue;
        const FeatureInfosSet* held = selection_.Find(set.key.uid);
        // A set without an entry is skipped too: the selection never adds its features, so a
        // default for it would be picked again every round.
        if (!held || !held->empty()) continue;
        const bool holdsOne = std::any_of(set.features.begin(), set.features.end(), [&](Index n) {
            const Status status = StatusOf(n);
            return status == Status::SELECTED || status == Status::ALWAYS_SELECTED;
        });
        // A set with no features, or only null-value ones, is passed over without a warning, since
        // DefaultOf could not pick from it.
        const bool hasChoice = std::any_of(set.features.begin(), set.features.end(),
                                           [&](Index n) { return !catalogue_[n].asset->IsNullValue; });
        if (holdsOne || !hasChoice) continue;
        if (const Index pick = DefaultOf(set, documentDefaults); pick != kNone) {
            defaults.push_back(pick);
        } else if (!reportedEmptySet_[s]) {
            // Later rounds come back to the same empty set; the flag keeps it to one line per Run.
            reportedEmptySet_[s] = 1;
            Engine::Log::Warning(std::string(kLog) + "no feature of '" + set.key.uid +
                                 "' is allowed in the restored car; the set stays empty");
        }
    }
    return defaults;
}

Index ConfigurationRestore::DefaultOf(const FeatureCatalogue::Set& set,
                                      const std::vector<std::string>& documentDefaults) const {
    // The kNone test must stay first, as the others index with n. The set test matters because the
    // document's list covers all sets, and leftOut_ stops a default refused in one round from
    // returning in the next.
    auto allowed = [&](Index n) {
        return n != kNone && catalogue_[n].set == set.asset && !catalogue_[n].asset->IsNullValue && !leftOut_[n] &&
               !Refused(n);
    };
    // As the default configuration weighs them: the document's defaults over the set's own, and
    // within each list the later entry first.
    for (auto it = documentDefaults.rbegin(); it != documentDefaults.rend(); ++it)
        if (const Index n = catalogue_.FeatureOf(*it); allowed(n)) return n;
    const auto& own = set.asset->DefaultSelectedFeatures;
    for (auto it = own.rbegin(); it != own.rend(); ++it)
        if (const TalvexFeature* feature = it->Get())
            if (const Index n = catalogue_.FeatureOf(feature); allowed(n)) return n;
    // Then the first the panel lists: highest display priority first, authoring order between equals.
    std::vector<Index> listed = set.features;
    // Sorts a copy, leaving the catalogue's order alone. Features x, y, z with priorities 1, 5, 5
    // are tried as y, z, x.
    std::stable_sort(listed.begin(), listed.end(), [&](Index a, Index b) {
        return catalogue_[a].asset->DisplayPriority > catalogue_[b].asset->DisplayPriority;
    });
    for (Index n : listed)
        if (allowed(n)) return n;
    return kNone;
}

}  // namespace Talvex::Configuration
