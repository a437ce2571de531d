/*
 * Loads the rule assets of a folder and copies out feature ids in place of handles, ready for the
 * rule table. One unresolved condition drops the whole rule, whereas an unresolved impacted entry
 * is skipped alone.
 */
#include "rules/RuleReading.h"

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "rules/TalvexRule.h"

namespace Talvex::Rules {

std::vector<TakenRule> TakeRules(const std::string& folder) {
    std::vector<TakenRule> taken;
    for (TalvexRule* rule : Engine::Resources::LoadAll<TalvexRule>(folder)) {
        if (rule->ConditionsVariants.empty()) continue;
        TakenRule entry;
        entry.asset = rule;
        entry.conditions.reserve(rule->ConditionsVariants.size());
        entry.impacted.reserve(rule->ImpactedVariants.size());
        entry.impactedAt.reserve(rule->ImpactedVariants.size());
        bool complete = true;
        for (const auto& condition : rule->ConditionsVariants) {
            if (!condition) {
                complete = false;
                break;
            }
            entry.conditions.push_back(condition->UID);
        }
        // The check stands outside the condition loop because the break there leaves only that
        // loop; the partly filled entry is discarded here.
        if (!complete) {
            Engine::Log::Error("Rule '" + Engine::Resources::PathOf(rule) +
                               "' has a condition that names no feature; it is ignored");
            continue;
        }
        for (std::size_t i = 0; i < rule->ImpactedVariants.size(); ++i) {
            // Impacted variants A, none, C give the ids A, C and the positions 0, 2.
            if (const auto& impacted = rule->ImpactedVariants[i]) {
                entry.impacted.push_back(impacted->UID);
                entry.impactedAt.push_back(i);
            }
        }
        entry.result = rule->Result;
        taken.push_back(std::move(entry));
    }
    return taken;
}

}  // namespace Talvex::Rules
