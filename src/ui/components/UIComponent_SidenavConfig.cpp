/*
 * Ties each step entry to its view and keeps marks and labels in line with the configuration.
 * Set-up finds the entries, registers their pointer callbacks and fills two stores: a list of
 * steps for the labels and a map from feature-set id to icon for the marks. It then subscribes one
 * handler to each kind of change. The mark handler walks the configuration's feature sets and
 * looks each up in the map, while the label handler walks the list.
 */
#include "ui/components/UIComponent_SidenavConfig.h"

#include "UI/Controls.h"
#include "configuration/TalvexConfigurationManager.h"
#include "configuration/TalvexFeature.h"
#include "core/TalvexConstants.h"
#include "ui/components/ComponentSubscriptions.h"
#include "ui/components/ConfigSteps.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

namespace {
// The mark goes on the icon's grandparent: the step's entry around the icon's frame.
::UI::Element* MarkedElement(::UI::Element* icon) {
    ::UI::Element* parent = icon ? icon->Parent() : nullptr;
    // A missing icon, parent or grandparent gives null, which the callers test before they touch
    // the class list.
    return parent ? parent->Parent() : nullptr;
}

// An unset feature set gives an empty id; such a step gets no icon in the map and no label update.
std::string SetId(const FeatureSetRef& set) { return set ? set->FeatureSetID : std::string(); }
}  // namespace

void UIComponent_SidenavConfig::SetupAdditional() {
    ::UI::Element* main = MainElement();
    const auto* c = TalvexConstants::Constants();
    if (!main || !c) return;
    const auto& f = c->Features;
    struct Entry {
        ElementRef* element;
        const std::string* elementId;
        const std::string* labelId;
        Engine::Handle<TalvexViewSO>* view;
        std::string featureSetId;
    };
    // The trim row must stay first, because the loop below takes the first row as the trim step.
    const Entry entries[] = {
        {&_trimElement, &_trimStepElementId, &_LabeltrimElementId, &_configTrimViewSO, SetId(f.Trim)},
        {&_colorElement, &_colorStepElementId, &_LabelcolorElementId, &_configColorViewSO, SetId(f.Color)},
        {&_wheelsElement, &_wheelsStepElementId, &_LabelwheelsElementId, &_configWheelsViewSO, SetId(f.Wheels)},
        {&_interiorElement, &_interiorStepElementId, &_LabelinteriorElementId, &_configInteriorViewSO, SetId(f.Interior)},
        {&_packagesElement, &_packagesStepElementId, &_LabelpackagesElementId, &_configPackagesViewSO, SetId(f.Packages)},
        {&_accessoriesElement, &_accessoriesStepElementId, &_LabelaccessoriesElementId, &_configAccessoriesViewSO,
         SetId(f.Accessories)},
    };
    // Both stores start empty, so running set-up again neither doubles the steps nor lets
    // try_emplace keep an icon from the earlier run.
    _configuratorStepIcons.clear();
    _steps.clear();
    Engine::Handle<UIComponent_SidenavConfig> self(this);
    bool first = true;
    for (const Entry& entry : entries) {
        const bool isTrim = first;
        first = false;
        ::UI::Element* step = Find(*entry.elementId, main);
        *entry.element = step;
        // Stored even when the element was not found; the label update skips a step whose element
        // is null.
        _steps.push_back({step, *entry.labelId, entry.featureSetId});
        if (!step) continue;
        // The callback gets its own copy of the view handle, so the entry keeps the target it had
        // at set-up.
        Engine::Handle<TalvexViewSO> view = *entry.view;
        step->RegisterCallback<::UI::PointerUpEvent>([self, view, isTrim](::UI::PointerUpEvent& e) {
            if (self && e.button == 0) self->OnStepReleased(view, isTrim);
        });
        // If two steps shared a feature set, the first one's icon would stay in the map and the
        // later one would get no mark.
        if (auto* icon = step->Q<::UI::Image>({}, _stepIconClass); icon && !entry.featureSetId.empty())
            _configuratorStepIcons.try_emplace(entry.featureSetId, icon);
    }
    SubscribeModificationStatesChanged(this, &UIComponent_SidenavConfig::OnModificationStatesChanged);
    SubscribeConfigurationChanged(this, &UIComponent_SidenavConfig::OnConfigurationChanged);
}

void UIComponent_SidenavConfig::OnStepReleased(const Engine::Handle<TalvexViewSO>& view, bool isTrim) {
    if (isTrim && ConfigSteps::IsOrderFlow()) return;
    auto* views = Views::TalvexViewManager::Instance();
    if (views && view) views->ChangeView(view.Get());
}

void UIComponent_SidenavConfig::OnModificationStatesChanged() {
    const auto* configuration = Configuration::TalvexConfigurationManager::Instance();
    if (!configuration) return;
    for (const Configuration::FeatureSetInfos& set : configuration->GetAllFeatureSetInfos()) {
        auto icon = _configuratorStepIcons.find(set.uid);
        if (icon == _configuratorStepIcons.end()) continue;
        // Sets the class in both directions, so a step whose modified flag is cleared loses its
        // mark again.
        if (::UI::Element* marked = MarkedElement(icon->second.Get()))
            marked->EnableInClassList(_selectedClass, configuration->HasBeenModified(set));
    }
    // This has to follow the loop, which takes the mark off an unmodified trim step; here it is
    // put back.
    if (!ConfigSteps::IsOrderFlow()) return;
    const auto* c = TalvexConstants::Constants();
    auto trim = c ? _configuratorStepIcons.find(SetId(c->Features.Trim)) : _configuratorStepIcons.end();
    if (trim == _configuratorStepIcons.end()) return;
    if (::UI::Element* marked = MarkedElement(trim->second.Get())) marked->AddToClassList(_selectedClass);
}

void UIComponent_SidenavConfig::OnConfigurationChanged() {
    for (const Step& step : _steps) {
        ::UI::Element* element = step.element.Get();
        ::UI::Element* label = element ? Find(step.labelId, element) : nullptr;
        // The label is searched inside its own entry on every change, so a missing label only
        // skips that step.
        if (!label || step.featureSetId.empty()) continue;
        // A set the data does not name keeps the document's text.
        if (auto name = ConfigSteps::DisplayName(step.featureSetId)) label->SetText(std::move(*name));
    }
}

}  // namespace Talvex::UIComponents
