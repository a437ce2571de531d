/*
 * Checks the rules by themselves, with no market, in two passes over the list in load order. The
 * first marks rules whose conditions cannot all hold. The second compares each remaining rule with
 * the others, one impacted feature at a time, and reports an entry that another rule overrides
 * whenever it applies. The first pass has to finish before the second starts, because a marked
 * rule is neither examined nor allowed to shadow another.
 */
#include "RuleChecks.h"

#include <algorithm>

namespace Talvex::Check {

namespace {

std::string Name(Status s) { return std::string(Rules::ToString(s)); }

// An empty `small` is a subset of anything, so a rule without conditions counts as applying
// whenever any other rule does.
bool Subset(const std::vector<std::string>& small, const std::vector<std::string>& big) {
    return std::all_of(small.begin(), small.end(),
                       [&](const std::string& id) { return std::find(big.begin(), big.end(), id) != big.end(); });
}

// Whether an entry (`earlier` in load order when `before`) decides the outcome whenever `later`
// applies, so that `later` changes nothing: HIDDEN beats everything, ALWAYS_SELECTED beats
// NOT_AVAILABLE and SELECTED, and between those two the first to apply stays.
bool Dominates(Status by, Status of, bool before) {
    // Between two equal statuses only the earlier entry dominates, so a pair of like rules yields
    // one finding, against the later rule.
    if (by == Status::HIDDEN) return of != Status::HIDDEN || before;
    if (by == Status::ALWAYS_SELECTED)
        return of == Status::NOT_AVAILABLE || of == Status::SELECTED || (of == Status::ALWAYS_SELECTED && before);
    if (by == Status::NOT_AVAILABLE || by == Status::SELECTED)
        return before && (of == Status::NOT_AVAILABLE || of == Status::SELECTED);
    return false;
}

}  // namespace

std::vector<char> CheckRules(const Content& content, Report& report) {
    // Indexed like content.rules. Dropped rules keep 0, so a 0 does not mean that the rule can
    // apply.
    std::vector<char> neverApplies(content.rules.size(), 0);
    for (std::size_t r = 0; r < content.rules.size(); ++r) {
        const RuleNode& rule = content.rules[r];
        if (rule.dropped) continue;
        const std::string file = rule.file + ".json";
        for (std::size_t a = 0; a < rule.conditions.size() && !neverApplies[r]; ++a) {
            const FeatureNode* fa = content.Feature(rule.conditions[a]);
            if (!fa) {
                neverApplies[r] = 1;  // reported where the condition is read
                break;
            }
            if (fa->nullValue) {
                report.Add(Level::Warning, "rule-never-applies", file, file,
                           "$.ConditionsVariants[" + std::to_string(a) + "]",
                           "condition '" + fa->uid + "' is a null value, which is never selected; the rule never applies");
                neverApplies[r] = 1;
                break;
            }
            // Starting at a + 1 looks at each pair once, and the finding points at the later
            // condition: with A and C of [A, B, C] in one exclusive set, the path ends in [2]. The
            // flag then stops the outer loop, so a rule gets at most one finding here.
            for (std::size_t b = a + 1; b < rule.conditions.size(); ++b) {
                const FeatureNode* fb = content.Feature(rule.conditions[b]);
                const FeatureSetNode* set = content.SetOf(*fa);
                // The same feature listed twice is no conflict. An unknown `fb` is passed over
                // here and handled when the outer loop reaches it.
                if (fb && fb->uid != fa->uid && fb->set == fa->set && set && set->exclusive) {
                    report.Add(Level::Warning, "rule-never-applies", file, file,
                               "$.ConditionsVariants[" + std::to_string(b) + "]",
                               "conditions '" + fa->uid + "' and '" + fb->uid + "' are both in exclusive set '" +
                                   set->id + "'; the rule never applies");
                    neverApplies[r] = 1;
                    break;
                }
            }
        }
    }

    // Shadowing, entry by entry: per impacted feature, the rules in load order.
    for (std::size_t r = 0; r < content.rules.size(); ++r) {
        const RuleNode& rule = content.rules[r];
        if (rule.dropped || neverApplies[r]) continue;
        const std::string file = rule.file + ".json";
        for (std::size_t k = 0; k < rule.impacted.size(); ++k) {
            const std::string& feature = rule.impacted[k];
            // The path uses the stored index, not k, since k only counts the entries kept in
            // `impacted`.
            const std::string path = "$.ImpactedVariants[" + std::to_string(rule.impactedIndex[k]) + "]";
            if (rule.result.status == Status::AVAILABLE) {
                report.Add(Level::Warning, "rule-shadowed", file, file, path,
                           "an Available result never overrides anything; the rule has no effect on '" + feature + "'");
                continue;
            }
            // Later rules are searched too, because a HIDDEN loaded afterwards still beats an
            // earlier SELECTED.
            for (std::size_t o = 0; o < content.rules.size(); ++o) {
                const RuleNode& other = content.rules[o];
                if (o == r || other.dropped || neverApplies[o]) continue;
                if (std::find(other.impacted.begin(), other.impacted.end(), feature) == other.impacted.end()) continue;
                // `other` applies whenever this rule does.
                if (!Subset(other.conditions, rule.conditions)) continue;
                // Example: rule 2 gives NOT_AVAILABLE when A, rule 5 gives SELECTED when A and B.
                // Rule 2 applies whenever rule 5 does and comes first, so rule 5 is reported. With
                // their positions swapped neither is.
                if (!Dominates(other.result.status, rule.result.status, o < r)) continue;
                // Two rules alike shadow each other; only the later one is redundant.
                if (Subset(rule.conditions, other.conditions) && other.result.status == rule.result.status && o > r)
                    continue;
                report.Add(Level::Warning, "rule-shadowed", file, file, path,
                           "for '" + feature + "' this " + Name(rule.result.status) + " never wins: " + other.file +
                               ".json gives " + Name(other.result.status) + " whenever this rule applies");
                // One dominating rule is enough, so the first in load order is the one named.
                break;
            }
        }
    }
    return neverApplies;
}

}  // namespace Talvex::Check
