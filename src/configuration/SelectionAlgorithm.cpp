/*
 * Works out one change in two working sets, selected_ and deselected_, without touching the
 * current selection. StartChange empties them; Run then considers the requested features one by
 * one, which fills both, while Deselect puts its features straight into deselected_. Both go on to
 * spread the deselections to dependents, and EndChange forces the locked and preselected features
 * in and settles what landed in both sets. The counters per set and of exclusive features mirror
 * selected_, so after the start it changes only through AddSelected and RemoveSelected.
 */
#include "configuration/SelectionAlgorithm.h"

#include <algorithm>
#include <string_view>

namespace Talvex::Configuration {

namespace {

using Index = FeatureCatalogue::Index;
using Status = Rules::FeatureAvailability::Status;
constexpr Index kNone = FeatureCatalogue::kNone;

// The packages step's "no package" choice: any package chosen in the same change beats it.
constexpr std::string_view kPackageNone = "package-none";

}  // namespace

// ---- working sets -------------------------------------------------------------------------

bool SelectionAlgorithm::WorkSet::Add(Index n) {
    // Positions are stored plus one so that 0 can mean absent: the first feature added gets 1 and
    // sits at order_[0].
    if (pos_[n] != 0) return false;
    order_.push_back(n);
    pos_[n] = static_cast<std::uint32_t>(order_.size());
    return true;
}

bool SelectionAlgorithm::WorkSet::Remove(Index n) {
    if (pos_[n] == 0) return false;
    // A hole is left instead of closing the gap, since the stored positions of later features
    // would all shift. After adding 5 and 7 and removing 5, order_ is {kNone, 7} and pos_[7] is
    // still 2.
    order_[pos_[n] - 1] = kNone;
    pos_[n] = 0;
    return true;
}

void SelectionAlgorithm::WorkSet::Clear() {
    for (Index n : order_)
        if (n != kNone) pos_[n] = 0;
    order_.clear();
}

std::vector<Index> SelectionAlgorithm::WorkSet::Live() const {
    // A copy without the holes, which lets callers change the set while they loop over the result.
    std::vector<Index> live;
    live.reserve(order_.size());
    for (Index n : order_)
        if (n != kNone) live.push_back(n);
    return live;
}

// ---- one change ---------------------------------------------------------------------------

SelectionChange SelectionAlgorithm::Run(const FeatureCatalogue& catalogue, const CurrentSelection& current,
                                        const IFeatureAvailabilitySource* rules, const std::vector<Index>& requested) {
    StartChange(catalogue, current, rules);
    SelectWithBundles(OrderRequested(requested));
    DeselectWithBundlesAndDependents();
    return EndChange();
}

SelectionChange SelectionAlgorithm::Deselect(const FeatureCatalogue& catalogue, const CurrentSelection& current,
                                             const IFeatureAvailabilitySource* rules,
                                             const std::vector<Index>& features) {
    StartChange(catalogue, current, rules);
    for (Index f : features) deselected_.Add(f);
    DeselectWithBundlesAndDependents();
    return EndChange();
}

SelectionChange SelectionAlgorithm::EndChange() {
    // Forcing comes before settling, because settling lets selected_ win: a locked feature that
    // the change deselected is taken out of deselected_ again.
    ForceLockedAndPreselected();
    SelectionChange change = SettleChange();
    catalogue_ = nullptr;
    current_ = nullptr;
    rules_ = nullptr;
    return change;
}

std::vector<Index> SelectionAlgorithm::OrderRequested(const std::vector<Index>& requested) const {
    // Features without a bundle in reverse order, then those with one in input order.
    const FeatureCatalogue& catalogue = *catalogue_;
    // With a and c without a bundle and b with one, the request {a, b, c} is worked through as c,
    // a, b.
    std::vector<Index> order;
    order.reserve(requested.size());
    for (auto it = requested.rbegin(); it != requested.rend(); ++it)
        if (catalogue[*it].asset->Bundle.empty()) order.push_back(*it);
    for (Index n : requested)
        if (!catalogue[n].asset->Bundle.empty()) order.push_back(n);
    return order;
}

void SelectionAlgorithm::StartChange(const FeatureCatalogue& catalogue, const CurrentSelection& current,
                                     const IFeatureAvailabilitySource* rules) {
    catalogue_ = &catalogue;
    current_ = &current;
    rules_ = rules;
    const std::size_t features = catalogue_->Features().size();
    // The sets have one slot for each feature, and Add indexes pos_ without a bounds check.
    // onPath_ needs no clearing between changes, as DeselectWithDependents takes back its own
    // marks.
    if (selected_.Capacity() != features) {
        selected_.Resize(features);
        deselected_.Resize(features);
        onPath_.assign(features, 0);
    }
    selected_.Clear();
    deselected_.Clear();
    selectedPerSet_.assign(catalogue_->SetSlotCount(), 0);
    exclusiveSelected_ = 0;
}

void SelectionAlgorithm::SelectWithBundles(const std::vector<Index>& order) {
    for (Index f : order)
        for (Index v : (*catalogue_)[f].walk) ConsiderForSelection(v);
}

void SelectionAlgorithm::DeselectWithBundlesAndDependents() {
    // Live is a snapshot: dependents added during the loop are followed by the recursion, but
    // their own walk lists are not gone through.
    for (Index f : deselected_.Live())
        for (Index v : (*catalogue_)[f].walk) DeselectWithDependents(v);
}

void SelectionAlgorithm::ForceLockedAndPreselected() {
    // They are part of every change, whatever the change deselected.
    for (Index n : catalogue_->ForcedMembers()) AddSelected(n);
}

SelectionChange SelectionAlgorithm::SettleChange() {
    SelectionChange change;
    change.selected = selected_.Live();
    // Choosing A again in an exclusive set puts A in both sets, once as the choice and once as the
    // set's current selection; it ends up selected only.
    for (Index n : change.selected) deselected_.Remove(n);
    change.deselected = deselected_.Live();
    return change;
}

// ---- one feature --------------------------------------------------------------------------

void SelectionAlgorithm::ConsiderForSelection(Index f) {
    const FeatureCatalogue& catalogue = *catalogue_;
    const FeatureCatalogue::Feature& F = catalogue[f];
    const bool setExclusive = F.set && F.set->IsExclusive;
    // The first feature of an exclusive set processed in one change wins.
    if (setExclusive && F.setSlot != kNone && selectedPerSet_[F.setSlot] > 0) return;
    if (!setExclusive && exclusiveSelected_ > 0) return;

    const bool isNull = F.asset->IsNullValue;
    if (!isNull) {
        // Choosing a selected option of a non-exclusive set toggles it off.
        if (!IsSelected(f) || setExclusive) AddSelected(f);
        else deselected_.Add(f);
    }
    // Features of exclusive sets, exclusive features and null values go on to clear their set. In
    // a non-exclusive set, A, then exclusive B, then C, none selected before, ends as B alone: B
    // removes A, and exclusiveSelected_ at 1 turns C away.
    if (!setExclusive && !F.asset->IsExclusive && !isNull) return;

    if (const FeatureInfosSet* setSelection = current_->SelectionOfSetOf(f)) {
        for (const FeatureInfos& chosen : *setSelection)
            if (Index n = catalogue.FeatureOf(chosen.uid); n != kNone) deselected_.Add(n);
    }
    const bool isPackageNone = F.asset->UID == kPackageNone;
    for (Index g : selected_.Live()) {
        const bool sameSet = catalogue[g].setSlot == F.setSlot;
        if (isPackageNone && sameSet && g != f) RemoveSelected(f);  // a chosen package beats "package-none"
        else if (g != f && sameSet) RemoveSelected(g);               // F replaces its set's earlier choices
    }
}

void SelectionAlgorithm::DeselectWithDependents(Index f) {
    if (onPath_[f]) return;  // a dependency cycle, reported when the features loaded
    onPath_[f] = 1;
    deselected_.Add(f);
    const FeatureCatalogue& catalogue = *catalogue_;
    for (Index d : catalogue[f].dependents) {
        DeselectWithDependents(d);
        // A dependant's other dependencies that the rules hold selected stay in.
        for (Index x : catalogue[d].dependencies)
            if (x != f && AvailabilityOf(x) == Status::SELECTED) AddSelected(x);
    }
    // The mark covers only the current path, so a feature reached again by another route is not
    // mistaken for a cycle.
    onPath_[f] = 0;
}

void SelectionAlgorithm::AddSelected(Index n) {
    if (!selected_.Add(n)) return;
    const FeatureCatalogue::Feature& node = (*catalogue_)[n];
    if (node.setSlot != kNone) ++selectedPerSet_[node.setSlot];
    if (node.asset->IsExclusive) ++exclusiveSelected_;
}

void SelectionAlgorithm::RemoveSelected(Index n) {
    if (!selected_.Remove(n)) return;
    const FeatureCatalogue::Feature& node = (*catalogue_)[n];
    if (node.setSlot != kNone) --selectedPerSet_[node.setSlot];
    if (node.asset->IsExclusive) --exclusiveSelected_;
}

Status SelectionAlgorithm::AvailabilityOf(Index n) const {
    return rules_ ? rules_->GetFeatureAvailabilityStatus((*catalogue_)[n].asset->UID) : Status::AVAILABLE;
}

bool SelectionAlgorithm::IsSelected(Index n) const {
    // selected_ is not asked, so whether a choice toggles off depends on the state before the
    // change.
    return AvailabilityOf(n) == Status::SELECTED || current_->Contains(n);
}

}  // namespace Talvex::Configuration
