/*
 * Builds the menu from the configuration's feature sets and translates between menu indices and
 * step views. A move of the menu reaches OnNavMenuChanged, which looks the index up in the
 * constants' configuration steps and asks the view manager for that view. The activation of a step
 * view comes back through OnViewActivated and marks the matching item. Items and steps are paired
 * by index alone, so the feature sets must come in the same order as the steps.
 */
#include "ui/components/UIComponent_TouchConfigSwipeMenu.h"

#include "configuration/TalvexConfigurationManager.h"
#include "core/TalvexConstants.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

void UIComponent_TouchConfigSwipeMenu::SetupSwipeMenu(::UI::Element*, UIControls::SwipeMenu* swipeMenu) {
    const auto* configuration = Configuration::TalvexConfigurationManager::Instance();
    if (!swipeMenu || !configuration) return;
    auto item = LoadItemTemplate(_navElementTemplate);
    if (!item) return;
    for (const Configuration::FeatureSetInfos& set : configuration->GetAllFeatureSetInfos()) {
        ::UI::Element& entry = swipeMenu->AddElement(item->Instantiate());
        // A stable name per step ("step-menu-color"), so that a tool or a test can press it.
        entry.SetName("step-menu-" + set.uid);
        // A set the document does not describe keeps the template's text.
        if (::UI::Element* label = Find(_menuElementLabelElementId, &entry); label && set.featureSetData)
            label->SetText(set.featureSetData->displayName.value);
        if (::UI::Element* count = Find(_menuElementExponentElementId, &entry))
            count->SetText(std::to_string(configuration->GetAllFeatureInfos(set.uid).size()));
    }
}

int UIComponent_TouchConfigSwipeMenu::StepIndex(const TalvexViewSO* view) {
    const auto* constants = TalvexConstants::Constants();
    if (!constants || !view) return -1;
    const auto& steps = constants->Views.ConfigSteps;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].Get() == view) return static_cast<int>(i);
    return -1;
}

void UIComponent_TouchConfigSwipeMenu::OnNavMenuChanged(int, int newIndex) {
    const auto* constants = TalvexConstants::Constants();
    // With more feature sets than steps, the surplus items have no view and open nothing.
    if (!constants || newIndex < 0 || newIndex >= static_cast<int>(constants->Views.ConfigSteps.size())) return;
    TalvexViewSO* step = constants->Views.ConfigSteps[static_cast<std::size_t>(newIndex)].Get();
    auto* views = Views::TalvexViewManager::Instance();
    if (step && views) views->ChangeView(step);
}

void UIComponent_TouchConfigSwipeMenu::OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    const int step = StepIndex(newView);
    if (step < 0) return;
    UIComponent_TouchSwipeMenu::OnViewActivated(oldView, newView);
    // SetIndexMenu raises no MenuChanged, so following the view here does not ask for another view
    // change.
    if (auto* menu = SwipeMenu()) menu->SetIndexMenu(step);
}

void UIComponent_TouchConfigSwipeMenu::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    // From step 1 to step 2 both indices are valid and the base is not called, so the menu and the
    // body class stay. From step 2 to a view outside the steps, or to null, the new index is -1
    // and the menu is hidden.
    if (StepIndex(oldView) >= 0 && StepIndex(newView) < 0) UIComponent_TouchSwipeMenu::OnViewDeactivated(oldView, newView);
}

}  // namespace Talvex::UIComponents
