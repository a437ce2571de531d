#pragma once
// The configuration space of one market: which sets of selected features the configurator can
// hold without contradicting itself. A configuration is valid when
//   - every exclusive set with features holds exactly one, and null values are never held;
//   - an exclusive feature of a non-exclusive set is held alone in its set;
//   - a held feature holds its bundle and its dependencies;
//   - the document's locked and preselected features are held;
//   - a feature the document hides is held only inside the bundle of a held feature (or forced);
//   - no held feature is HIDDEN or NOT_AVAILABLE under the rules, combined with `And` in order.
// A feature counts as selected when it is held or the rules give it SELECTED, as the
// configuration manager's IsSelected does.
#include <string>
#include <vector>

#include "Content.h"
#include "Market.h"
#include "rules/RuleCache.h"

namespace Talvex::Check {

// What an entry of the rule table came from, for witnesses and `why`.
struct EntryOrigin {
    int rule = -1;        // index into Content::rules; -1 for the document's implicit entries
    int forcedBy = -1;    // implicit: the locked or preselected feature behind it
};

struct SpaceEntry {
    std::vector<int> conditions;  // feature indices
    Status status = Status::AVAILABLE;
    std::string reasonId;
    EntryOrigin origin;
};

struct Space {
    const Content* content = nullptr;
    const Market* market = nullptr;  // null: the content alone, without a document
    int n = 0;                       // features, indexed as in Content::features

    std::vector<char> nullValue, hidden, forced;    // by feature
    // Hidden by the document outright: its flag, no record, or a preselected feature of its set.
    std::vector<char> notOffered;
    std::vector<std::vector<int>> exclusiveSets;    // exactly one of each
    std::vector<std::vector<int>> exclusiveRivals;  // by feature: held alone against these
    std::vector<std::vector<int>> bundle, dependencies, bundleOwners;
    std::vector<std::vector<SpaceEntry>> entries;   // by impacted feature, in the module's order
    // Feature slots whose set is loaded: the ones the checker reasons about.
    std::vector<char> inSpace;

    // The module's own rule table for these entries, built with the space.
    Rules::RuleCache table;
    const Rules::RuleCache& Table() const { return table; }
    // Valid configuration? `held` by feature; fills the statuses the module computes for it.
    bool Valid(const std::vector<char>& held, std::vector<Status>* statuses = nullptr) const;
    // Selected in the configuration manager's sense, given the statuses of `held`.
    bool Selected(const std::vector<char>& held, const std::vector<Status>& statuses, int f) const;
    const std::string& Id(int f) const;
};

Space BuildSpace(const Content& content, const Market* market);

}  // namespace Talvex::Check
