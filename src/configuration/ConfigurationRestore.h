#pragma once
// A saved configuration made into a car the rules allow and that is complete. The host's list is
// selected on the emptied car as one change; then, with the rules evaluated again after each
// step, a feature they make unavailable or hidden, or one whose dependency is missing, is taken
// out (with its bundle and its dependents, as a deselection does), and each exclusive set left
// empty takes its default: the document's, then the set's own, then the first of its features
// as the panel lists them, the first of these the rules allow. A saved list is the host's copy
// of a car built under other rules, prices or content, so none of it is trusted to fit.
//
// The steps are applied to the selection as they go, so that the rules read each step's result;
// the caller announces the whole as one change.
#include <string>
#include <vector>

#include "configuration/ConfigurationServices.h"
#include "configuration/CurrentSelection.h"
#include "configuration/FeatureCatalogue.h"
#include "configuration/SelectionAlgorithm.h"

namespace Talvex::Configuration {

class ConfigurationRestore {
public:
    using Index = FeatureCatalogue::Index;

    // `rules` may be null: every feature is then available, and only dependencies and empty
    // sets are seen to.
    ConfigurationRestore(const FeatureCatalogue& catalogue, CurrentSelection& selection, SelectionAlgorithm& algorithm,
                         IFeatureAvailabilitySource* rules);

    // Selects `requested` on the selection (emptied for a restore, as it stands for a user's
    // pick) and settles the car under the rules. `documentDefaults`
    // are the host's default feature ids in the document's order. Every feature left out is one
    // log line. The result holds every feature the restore selected, and the ones it took out
    // again, as one change.
    SelectionChange Run(const std::vector<Index>& requested, const std::vector<std::string>& documentDefaults);

private:
    using Status = Rules::FeatureAvailability::Status;

    void Apply(const SelectionChange& change);
    void Recompute();
    Status StatusOf(Index n) const;
    bool Counts(Index n) const;  // selected, or held selected by the rules
    bool Forced(Index n) const;
    // The first dependency of `n` the configuration does not hold; kNone when it holds them all.
    Index MissingDependency(Index n) const;
    bool Refused(Index n) const;
    // Selected features the rules refuse or that lack a dependency.
    std::vector<Index> NotAllowed() const;
    void TakeOut(const std::vector<Index>& features);
    // One allowed default for each exclusive set that holds nothing.
    std::vector<Index> DefaultsForEmptySets(const std::vector<std::string>& documentDefaults);
    Index DefaultOf(const FeatureCatalogue::Set& set, const std::vector<std::string>& documentDefaults) const;

    const FeatureCatalogue& catalogue_;
    CurrentSelection& selection_;
    SelectionAlgorithm& algorithm_;
    IFeatureAvailabilitySource* rules_;

    std::vector<Index> selectedOrder_, deselectedOrder_;
    std::vector<char> everSelected_, everDeselected_;
    std::vector<char> leftOut_;           // by feature: taken out once, never a default again
    std::vector<char> reportedEmptySet_;  // by catalogue set
};

}  // namespace Talvex::Configuration
