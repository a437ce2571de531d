/*
 * Builds the rule table and one availability per loaded feature in Init, then keeps those
 * availabilities in step with the configuration. Init compiles authored rules first, adds the
 * implicit rules of locked and preselected features, creates the availability slots, and last
 * drops table rows for ids without a slot. Every configuration change ends in Recompute, which
 * finds the ids that differ from the previous run and has the table rewrite the affected slots in
 * place. Lookups go from id to index to slot.
 */
#include "rules/TalvexRulesManager.h"

#include <unordered_set>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "core/TalvexConstants.h"
#include "rules/RuleReading.h"

namespace Talvex::Rules {

namespace {

using Configuration::TalvexConfigurationManager;
using Configuration::TalvexFeature;
using S = FeatureAvailability::Status;

// The getter returns a reference, so its answer for unknown ids needs storage that outlives the
// call.
const FeatureAvailability kAvailable{};

std::string RulesFolder() {
    const auto* constants = TalvexConstants::Constants();
    return constants ? constants->Paths.RulesResourcesPath : std::string("Rules");
}

}  // namespace

const FeatureAvailability& TalvexRulesManager::GetFeatureAvailability(const std::string& featureId) const {
    const std::size_t* index = _availabilityIndex.find(featureId);
    return index == nullptr ? kAvailable : _availabilities[*index];
}

// The pointer leads into _availabilities, so it holds only until Init refills that vector.
FeatureAvailability* TalvexRulesManager::AvailabilityOf(std::string_view featureId) {
    const std::size_t* index = _availabilityIndex.find(featureId);
    return index == nullptr ? nullptr : &_availabilities[*index];
}

Engine::Routine TalvexRulesManager::Init() {
    _ruleCache.Clear();
    for (TakenRule& rule : TakeRules(RulesFolder())) {
        // The last impacted feature takes the conditions themselves; the others a copy.
        for (std::size_t i = 0; i < rule.impacted.size(); ++i) {
            if (i + 1 < rule.impacted.size()) _ruleCache.Add(rule.impacted[i], rule.conditions, rule.result);
            else _ruleCache.Add(rule.impacted[i], std::move(rule.conditions), rule.result);
        }
    }

    _availabilityIds.clear();
    _availabilityIndex.clear();
    _availabilities.clear();
    // Forgetting the last configuration matches the fresh slots: the next Recompute then treats
    // every selected id as changed and evaluates all rules that name one.
    _configuration.clear();
    auto* configuration = TalvexConfigurationManager::Instance();
    if (configuration != nullptr) {
        const std::vector<TalvexFeature*> features = configuration->GetAllFeatures();
        for (TalvexFeature* feature : features) {
            if (feature == nullptr || feature->IsNullValue) continue;
            const auto& data = feature->FeatureInfos.featureData;
            // A feature without a data record has no implicit rules.
            if (!data) continue;
            const FeatureAvailability fixed{S::ALWAYS_SELECTED, {}};
            if (data->isLockedFeature) {
                feature->isLockedFeature = true;
                // The feature is its own condition, since the table refuses entries without one;
                // the fixed status therefore holds only while the feature is selected.
                _ruleCache.Add(feature->UID, {feature->UID}, fixed);
            }
            if (data->isPreselected) {
                feature->IsPreselected = true;
                _ruleCache.Add(feature->UID, {feature->UID}, fixed);
                if (auto* set = feature->FeatureSet.Get()) {
                    for (const auto& other : set->Features) {
                        // The feature itself is skipped, or its own selection would hide it. With
                        // A preselected in a set of A, B and C, B and C each get a HIDDEN entry
                        // conditioned on A.
                        if (other && other->UID != feature->UID)
                            _ruleCache.Add(other->UID, {feature->UID}, FeatureAvailability{S::HIDDEN, {}});
                    }
                }
            }
        }
        _availabilityIndex.reserve(features.size());
        _availabilities.reserve(features.size());
        for (TalvexFeature* feature : features) {
            if (feature == nullptr) continue;
            // The first feature of an id has its slot; a repeat finds that one.
            if (_availabilityIndex.try_emplace(_availabilityIds.Add(feature->UID), _availabilities.size()).second)
                _availabilities.emplace_back();
        }
    }
    // Rules may only impact loaded features; anything else is a content mistake worth one line.
    for (const std::string& id :
         _ruleCache.RemoveFeaturesUnless([this](const std::string& id) { return _availabilityIndex.contains(id); })) {
        // The check needs the index filled above. Without a configuration manager that index is
        // empty, so every impacted id ends up here.
        Engine::Log::Warning("Rules impact '" + id + "', which is not a loaded feature; those rules are ignored");
    }

    if (!_configurationChanged)
        _configurationChanged = TalvexConfigurationManager::ConfigurationChanged.Connect(this, &TalvexRulesManager::OnConfigurationChanged);
    co_return;
}

void TalvexRulesManager::OnDestroy() { _configurationChanged.Reset(); }

void TalvexRulesManager::OnConfigurationChanged(const Configuration::FeatureInfosSet&,
                                                const Configuration::FeatureInfosSet&) {
    Recompute();
}

void TalvexRulesManager::Recompute() {
    // The difference is taken from the configuration itself rather than from the event's sets, so
    // that whatever changed it, the availabilities follow the configuration they are read against.
    _nextConfiguration.clear();
    // Without a manager the new set stays empty, and everything selected before counts as
    // deselected.
    if (auto* manager = TalvexConfigurationManager::Instance()) {
        for (const auto& feature : manager->CurrentConfiguration()) _nextConfiguration.insert(feature.uid);
    }
    // Collects ids present in just one of the two sets: going from {a, b} to {b, c} gives c and a,
    // while b causes no evaluation.
    _changed.clear();
    for (const std::string& id : _nextConfiguration) {
        if (!_configuration.contains(id)) _changed.push_back(id);
    }
    for (const std::string& id : _configuration) {
        if (!_nextConfiguration.contains(id)) _changed.push_back(id);
    }
    _ruleCache.ApplyChangedTo(_nextConfiguration, _changed, [this](const std::string& id) { return AvailabilityOf(id); });
    // Swapped only after the comparison and evaluation, this becomes the baseline for the next
    // change; the old set is cleared and reused then.
    std::swap(_configuration, _nextConfiguration);
}

}  // namespace Talvex::Rules
