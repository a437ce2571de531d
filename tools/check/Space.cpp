/*
 * Turns the content and one market's flags into arrays indexed by feature, and decides with them
 * whether a set of held features is a valid configuration. BuildSpace collects the rule entries of
 * each feature in order and then copies them into the rule table. Valid runs that table on the
 * held features and combines its statuses with the limits from sets, bundles, dependencies and
 * flags. Selected then reads the statuses that Valid filled in.
 */
#include "Space.h"

#include <unordered_map>
#include <unordered_set>

namespace Talvex::Check {

const std::string& Space::Id(int f) const { return content->features[static_cast<std::size_t>(f)].uid; }

Space BuildSpace(const Content& content, const Market* market) {
    Space s;
    // Only pointers are kept, so the content and the market must outlive the Space.
    s.content = &content;
    s.market = market;
    s.n = static_cast<int>(content.features.size());
    const std::size_t n = content.features.size();
    s.nullValue.assign(n, 0);
    s.hidden.assign(n, 0);
    s.forced.assign(n, 0);
    s.notOffered.assign(n, 0);
    s.inSpace.assign(n, 0);
    s.exclusiveRivals.assign(n, {});
    s.bundle.assign(n, {});
    s.dependencies.assign(n, {});
    s.bundleOwners.assign(n, {});
    s.entries.assign(n, {});
    // at() throws for an unknown uid, so bundles, dependencies, impacted features and the set
    // members looked up below must all be indexed already. Rule conditions are looked up with
    // find() instead, because they may name features that are not loaded.
    auto index = [&](const std::string& uid) { return content.featureIndex.at(uid); };

    // The configuration forces a locked or preselected feature only where a loaded set lists it.
    std::unordered_set<std::string> listed;
    for (const FeatureSetNode& set : content.sets) listed.insert(set.features.begin(), set.features.end());
    std::vector<std::vector<int>> members(content.sets.size());
    for (std::size_t f = 0; f < n; ++f) {
        const FeatureNode& node = content.features[f];
        s.nullValue[f] = node.nullValue;
        s.inSpace[f] = node.set >= 0;
        // Null values stay out of `members`, so they neither fill an exclusive set nor become
        // rivals.
        if (node.set >= 0 && !node.nullValue) members[static_cast<std::size_t>(node.set)].push_back(static_cast<int>(f));
        for (const std::string& b : node.bundle) {
            s.bundle[f].push_back(index(b));
            // The reverse of `bundle`: Valid uses it to find a held feature that brings a hidden
            // one along.
            s.bundleOwners[static_cast<std::size_t>(index(b))].push_back(static_cast<int>(f));
        }
        for (const std::string& d : node.dependencies) s.dependencies[f].push_back(index(d));
        if (market) {
            // Features without a record are hidden placeholders; null values take no flags.
            s.hidden[f] = !market->records.contains(node.uid) || market->hidden.contains(node.uid);
            // Without a market this is skipped, and `hidden` and `forced` stay 0 for every
            // feature.
            s.forced[f] = !node.nullValue && listed.contains(node.uid) &&
                          (market->locked.contains(node.uid) || market->preselected.contains(node.uid));
        }
    }
    for (std::size_t set = 0; set < content.sets.size(); ++set) {
        if (content.sets[set].exclusive) {
            // A set without usable members is left out. Valid wants exactly one held feature from
            // each listed set, so an empty one would make every configuration invalid.
            if (!members[set].empty()) s.exclusiveSets.push_back(members[set]);
            continue;
        }
        for (int f : members[set]) {
            // Rivals are stored on the exclusive feature only, which is enough because Valid
            // visits every held feature. In a set of A (exclusive), B and C, A gets B and C as
            // rivals: A with B fails at A, while B with C passes this test.
            if (!content.features[static_cast<std::size_t>(f)].exclusive) continue;
            for (int g : members[set])
                if (g != f) s.exclusiveRivals[static_cast<std::size_t>(f)].push_back(g);
        }
    }

    // Authored rules in load order, then the document's locked and preselected features.
    for (std::size_t r = 0; r < content.rules.size(); ++r) {
        const RuleNode& rule = content.rules[r];
        if (rule.dropped) continue;
        std::vector<int> conditions;
        // One unknown condition discards the whole rule. Leaving out just that condition would
        // make the rule apply more often than it was written to.
        bool loaded = true;
        for (const std::string& c : rule.conditions) {
            auto it = content.featureIndex.find(c);
            if (it == content.featureIndex.end()) loaded = false;
            else conditions.push_back(it->second);
        }
        if (!loaded) continue;  // a condition no configuration holds
        for (const std::string& impacted : rule.impacted)
            s.entries[static_cast<std::size_t>(index(impacted))].push_back(
                SpaceEntry{conditions, rule.result.status, rule.result.reasonId, EntryOrigin{static_cast<int>(r), -1}});
    }
    // These entries follow the rules' own because position decides between statuses of equal
    // weight. Each has the feature itself as its condition, so it takes effect only while that
    // feature is held.
    if (market) {
        for (std::size_t f = 0; f < n; ++f) {
            const FeatureNode& node = content.features[f];
            if (node.nullValue || !market->records.contains(node.uid)) continue;
            const int fi = static_cast<int>(f);
            if (market->locked.contains(node.uid))
                s.entries[f].push_back(SpaceEntry{{fi}, Status::ALWAYS_SELECTED, {}, EntryOrigin{-1, fi}});
            if (market->preselected.contains(node.uid)) {
                s.entries[f].push_back(SpaceEntry{{fi}, Status::ALWAYS_SELECTED, {}, EntryOrigin{-1, fi}});
                // With P preselected in a set of P, Q and R, Q and R each get a HIDDEN entry
                // conditioned on P. While P is held, Valid rejects a configuration that also holds
                // Q or R. `notOffered` is set regardless of what is held.
                if (const FeatureSetNode* set = content.SetOf(node))
                    for (const std::string& other : set->features)
                        if (other != node.uid) {
                            s.entries[static_cast<std::size_t>(index(other))].push_back(
                                SpaceEntry{{fi}, Status::HIDDEN, {}, EntryOrigin{-1, fi}});
                            s.notOffered[static_cast<std::size_t>(index(other))] = 1;
                        }
            }
        }
    }
    for (std::size_t f = 0; f < n; ++f) s.notOffered[f] = s.notOffered[f] || s.hidden[f];
    // Per feature the entries keep their order; the order between features changes nothing.
    for (std::size_t f = 0; f < n; ++f) {
        // The table is filled from the same lists that Explain walks through, so both see the
        // entries in the same order.
        for (const SpaceEntry& e : s.entries[f]) {
            std::vector<std::string> conditions;
            for (int c : e.conditions) conditions.push_back(content.features[static_cast<std::size_t>(c)].uid);
            s.table.Add(content.features[f].uid, std::move(conditions), Rules::FeatureAvailability{e.status, e.reasonId});
        }
    }
    return s;
}

// `held` needs one element per feature. The statuses are complete before the first test can
// return, so a caller can use them even when the result is false.
bool Space::Valid(const std::vector<char>& held, std::vector<Status>* statuses) const {
    std::unordered_set<std::string> configuration;
    std::unordered_map<std::string, Rules::FeatureAvailability> availabilities;
    for (int f = 0; f < n; ++f) {
        // Every feature is seeded with a default availability, so at() below also finds those no
        // entry concerns.
        availabilities.emplace(Id(f), Rules::FeatureAvailability{});
        if (held[static_cast<std::size_t>(f)]) configuration.insert(Id(f));
    }
    Table().Apply(configuration, availabilities);
    std::vector<Status> local;
    std::vector<Status>& st = statuses ? *statuses : local;
    st.assign(static_cast<std::size_t>(n), Status::AVAILABLE);
    for (int f = 0; f < n; ++f) st[static_cast<std::size_t>(f)] = availabilities.at(Id(f)).status;

    for (const auto& set : exclusiveSets) {
        int count = 0;
        for (int f : set) count += held[static_cast<std::size_t>(f)] ? 1 : 0;
        // Both none and two fail.
        if (count != 1) return false;
    }
    for (std::size_t f = 0; f < static_cast<std::size_t>(n); ++f) {
        // Tested before the skip below, because a forced feature that is missing is a fault of a
        // feature not held.
        if (forced[f] && !held[f]) return false;
        if (!held[f]) continue;
        if (nullValue[f] || !inSpace[f]) return false;
        for (int g : exclusiveRivals[f])
            if (held[static_cast<std::size_t>(g)]) return false;
        for (int b : bundle[f])
            if (!held[static_cast<std::size_t>(b)]) return false;
        for (int d : dependencies[f])
            if (!held[static_cast<std::size_t>(d)]) return false;
        // One held owner is enough for a hidden feature, and a forced one needs none.
        if (hidden[f] && !forced[f]) {
            bool inBundle = false;
            for (int o : bundleOwners[f]) inBundle = inBundle || held[static_cast<std::size_t>(o)];
            if (!inBundle) return false;
        }
        if (st[f] == Status::HIDDEN || st[f] == Status::NOT_AVAILABLE) return false;
    }
    return true;
}

// `statuses` must come from Valid for the same `held`. ALWAYS_SELECTED alone does not count here:
// such a feature has to be held.
bool Space::Selected(const std::vector<char>& held, const std::vector<Status>& statuses, int f) const {
    return held[static_cast<std::size_t>(f)] || statuses[static_cast<std::size_t>(f)] == Status::SELECTED;
}

}  // namespace Talvex::Check
