#pragma once
// What one change does to the configuration: given the catalogue, the current selection, the
// rules' availability and the requested features, the features the change selects and the ones
// it deselects. It keeps the configuration consistent: an exclusive set holds one feature,
// exclusive features and null values clear their set, a bundle goes with its feature, a feature
// loses its place with one of its dependencies, and preselected and locked features stay.
// Nothing is changed here; the caller applies the result.
#include <cstdint>
#include <vector>

#include "configuration/ConfigurationServices.h"
#include "configuration/CurrentSelection.h"
#include "configuration/FeatureCatalogue.h"

namespace Talvex::Configuration {

struct SelectionChange {
    // In the order the change reached them; no feature is in both.
    std::vector<FeatureCatalogue::Index> selected;
    std::vector<FeatureCatalogue::Index> deselected;
};

// Keeps its working state between changes so that a change allocates little.
class SelectionAlgorithm {
public:
    using Index = FeatureCatalogue::Index;

    // `rules` may be null: every feature is then available. Later entries of `requested` are
    // considered first, features with a bundle after those without.
    SelectionChange Run(const FeatureCatalogue& catalogue, const CurrentSelection& current,
                        const IFeatureAvailabilitySource* rules, const std::vector<Index>& requested);
    // The change that takes `features` out as the selection's own deselections do: each with its
    // bundle and every feature depending on it. Preselected and locked features stay.
    SelectionChange Deselect(const FeatureCatalogue& catalogue, const CurrentSelection& current,
                             const IFeatureAvailabilitySource* rules, const std::vector<Index>& features);

private:
    // One change's selected or deselected features: insertion-ordered, O(1) membership.
    class WorkSet {
    public:
        void Resize(std::size_t n) { pos_.assign(n, 0); order_.clear(); }
        std::size_t Capacity() const { return pos_.size(); }
        bool Contains(Index n) const { return pos_[n] != 0; }
        bool Add(Index n);
        bool Remove(Index n);
        void Clear();
        std::vector<Index> Live() const;

    private:
        std::vector<Index> order_;
        std::vector<std::uint32_t> pos_;  // 1 + index in order_, 0 when absent
    };

    std::vector<Index> OrderRequested(const std::vector<Index>& requested) const;
    void StartChange(const FeatureCatalogue& catalogue, const CurrentSelection& current,
                     const IFeatureAvailabilitySource* rules);
    SelectionChange EndChange();
    void SelectWithBundles(const std::vector<Index>& order);
    void DeselectWithBundlesAndDependents();
    void ForceLockedAndPreselected();
    SelectionChange SettleChange();

    void ConsiderForSelection(Index f);
    void DeselectWithDependents(Index f);
    void AddSelected(Index n);
    void RemoveSelected(Index n);
    Rules::FeatureAvailability::Status AvailabilityOf(Index n) const;
    bool IsSelected(Index n) const;

    // The change in progress; set for the duration of Run.
    const FeatureCatalogue* catalogue_ = nullptr;
    const CurrentSelection* current_ = nullptr;
    const IFeatureAvailabilitySource* rules_ = nullptr;

    WorkSet selected_, deselected_;
    std::vector<std::uint32_t> selectedPerSet_;  // by set slot
    std::uint32_t exclusiveSelected_ = 0;
    std::vector<char> onPath_;
};

}  // namespace Talvex::Configuration
