/*
 * Answers questions about the configurator's steps by reading the constants and the managers
 * afresh on each call, so it keeps no state of its own. When a source is absent, the answer is
 * neutral: 0, -1, null, no value or false.
 */
#include "ui/components/ConfigSteps.h"

#include <utility>

#include "configuration/TalvexConfigurationManager.h"
#include "configuration/TalvexFeature.h"
#include "core/TalvexConstants.h"
#include "data/TalvexDataManager.h"

namespace Talvex::UIComponents::ConfigSteps {

int Count() {
    const auto* c = TalvexConstants::Constants();
    return c ? static_cast<int>(c->Views.ConfigSteps.size()) : 0;
}

// Compares pointers, and the first match wins if a view is listed twice.
int IndexOf(const Views::TalvexViewSO* view) {
    const auto* c = TalvexConstants::Constants();
    if (!c || !view) return -1;
    const auto& steps = c->Views.ConfigSteps;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].Get() == view) return static_cast<int>(i);
    return -1;
}

// The range is checked before the cast, since a negative index would turn into a huge one. With
// six entries, 5 is the last valid index, while 6 and -1 give null.
Views::TalvexViewSO* At(int index) {
    const auto* c = TalvexConstants::Constants();
    if (!c || index < 0 || index >= static_cast<int>(c->Views.ConfigSteps.size())) return nullptr;
    return c->Views.ConfigSteps[static_cast<std::size_t>(index)].Get();
}

bool IsStep(const Views::TalvexViewSO* view) { return IndexOf(view) >= 0; }

Views::TalvexViewSO* Summary() {
    const auto* c = TalvexConstants::Constants();
    return c ? c->Views.Summary.Get() : nullptr;
}

// Without the null test, a null view would equal an unset summary and count as it.
bool IsSummary(const Views::TalvexViewSO* view) { return view && view == Summary(); }

const Configuration::TalvexFeatureSet* FeatureSetOf(const Views::TalvexViewSO* view) {
    const auto* c = TalvexConstants::Constants();
    if (!c || !view) return nullptr;
    const auto& v = c->Views;
    const auto& f = c->Features;
    // Pointers to the settings' references, so only the matching row's set is resolved. This table
    // is separate from the ConfigSteps list: a view can be a step there and still have no set
    // here.
    const std::pair<const ViewRef*, const FeatureSetRef*> steps[] = {
        {&v.ConfigTrim, &f.Trim},         {&v.ConfigColor, &f.Color},       {&v.ConfigWheels, &f.Wheels},
        {&v.ConfigInterior, &f.Interior}, {&v.ConfigPackages, &f.Packages}, {&v.ConfigAccessories, &f.Accessories}};
    for (const auto& [stepView, set] : steps)
        if (stepView->Get() == view) return set->Get();
    return nullptr;
}

std::optional<std::string> DisplayName(const std::string& featureSetId) {
    Configuration::FeatureSetInfos infos;
    const auto* configuration = Configuration::TalvexConfigurationManager::Instance();
    if (!configuration || !configuration->TryGetFeatureSetInfos(featureSetId, infos) || !infos.featureSetData)
        return std::nullopt;
    return infos.featureSetData->displayName.value.str();
}

bool IsOrderFlow() {
    const auto* data = Data::TalvexDataManager::Instance();
    return data && data->isOrderFlow();
}

}  // namespace Talvex::UIComponents::ConfigSteps
