/*
 * Walks the user through the configurator's steps with a previous and a next button, a step label
 * and a highlighted side navigation button. ConfigSteps gives the order of the steps, and the
 * summary counts as the index just past the last one. A click moves the index and asks the view
 * manager for the matching view; when a view is activated, the index is set again from that view,
 * so changes made elsewhere are followed too. Setup has to run first, since the other methods work
 * on the elements it finds.
 */
#include "ui/components/UIComponent_ConfigStepSelector.h"

#include <algorithm>

#include "UI/UIDocument.h"
#include "animations/TalvexExtensions.h"
#include "configuration/TalvexFeature.h"
#include "core/TalvexConstants.h"
#include "core/TalvexUtils.h"
#include "data/TalvexDataManager.h"
#include "ui/components/ConfigSteps.h"
#include "ui/components/LocalizedText.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

namespace {
constexpr float LabelUpdateDelay = 0.75f;  // the label changes while the views cross-fade
constexpr const char* SideNavElementId = "side-nav";
constexpr const char* SideNavButtonClass = "btn-icon";
constexpr const char* ForceHoverClass = "force-hover";
constexpr const char* SummaryTitleKey = "title-summary";
// In the order flow the trim, the first step, is fixed: the buttons reach the paint step first.
constexpr int OrderFlowFirstStep = 1;

// A null view matches nothing, not even an entry that is itself unset.
bool IsView(const TalvexViewSO* view, const ViewRef& entry) { return view && entry.Get() == view; }
}  // namespace

void UIComponent_ConfigStepSelector::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    _currentConfiguratorStep = ConfigSteps::IsOrderFlow() ? OrderFlowFirstStep : 0;
    _prevConfiguratorStep = _currentConfiguratorStep;
    Engine::Handle<UIComponent_ConfigStepSelector> self(this);
    _previousButton = Find(_previousStepButton);
    _nextButton = Find(_nextStepButton);
    if (::UI::Element* previous = _previousButton.Get())
        previous->RegisterCallback<::UI::PointerUpEvent>([self](::UI::PointerUpEvent& e) {
            // Button 0 is the primary button, so releasing another one over the element doesn't
            // change the step.
            if (self && e.button == 0) self->Previous();
        });
    if (::UI::Element* next = _nextButton.Get())
        next->RegisterCallback<::UI::PointerUpEvent>([self](::UI::PointerUpEvent& e) {
            if (self && e.button == 0) self->Next();
        });
    _stepLabel = Find(_currentStepLabel);

    // The list stays unset when the document has no side navigation, and OnViewActivated then
    // skips the highlighting.
    _SideNavBtnList.reset();
    const ::UI::UIDocument* document = _uiDocument ? _uiDocument->Get() : nullptr;
    ::UI::Element* documentRoot = document ? document->RootVisualElement() : nullptr;
    if (::UI::Element* sideNav = documentRoot ? documentRoot->Q(SideNavElementId) : nullptr) {
        _SideNavBtnList.emplace();
        for (::UI::Element* button : sideNav->Query({}, SideNavButtonClass)) _SideNavBtnList->emplace_back(button);
    }
}

void UIComponent_ConfigStepSelector::OnViewActivated(const TalvexViewSO*, const TalvexViewSO* newView) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    _prevConfiguratorStep = _currentConfiguratorStep;
    _currentConfiguratorStep = ConfigSteps::IndexOf(newView);
    if (!IsMobile() && _SideNavBtnList) {
        // Kept signed on purpose: with no buttons the bound below becomes -1 and no step passes,
        // where an unsigned size would wrap round. With six buttons, indices 0 to 4 can be
        // highlighted.
        const int buttons = static_cast<int>(_SideNavBtnList->size());
        for (const ElementRef& button : *_SideNavBtnList)
            if (button) button->RemoveFromClassList(ForceHoverClass);
        // The last button is not a step's: it never shows as the current one.
        if (_currentConfiguratorStep >= 0 && _currentConfiguratorStep < buttons - 1)
            if (::UI::Element* current = (*_SideNavBtnList)[static_cast<std::size_t>(_currentConfiguratorStep)].Get())
                current->AddToClassList(ForceHoverClass);
    }
    const auto* c = TalvexConstants::Constants();
    if (::UI::Element* previous = _previousButton.Get()) previous->SetEnabled(!(c && IsView(newView, c->Views.ConfigTrim)));
    if (::UI::Element* next = _nextButton.Get()) next->SetEnabled(!(c && IsView(newView, c->Views.Summary)));
    // Has to come after the index is set above, because for the summary UpdateLabel replaces that
    // index with the step count.
    UpdateLabel(newView);
    TalvexExtensions::ToggleVisibility(main, true);
}

void UIComponent_ConfigStepSelector::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    const auto* c = TalvexConstants::Constants();
    const bool interior = c && (IsView(oldView, c->Views.ConfigInterior) || IsView(newView, c->Views.ConfigInterior));
    // The selector hides when the interior view is left or entered, and when the next view is
    // neither a step nor the summary. OnViewActivated makes it visible again.
    if (interior || !(ConfigSteps::IsStep(newView) || ConfigSteps::IsSummary(newView))) {
        TalvexExtensions::ToggleVisibility(main, false);
        return;
    }
    Engine::Handle<UIComponent_ConfigStepSelector> self(this);
    Engine::Handle<const TalvexViewSO> view(newView);
    // Both the component and the view are held by handles, as either may be gone when the delay
    // ends.
    TalvexUtils::DelayedAction(LabelUpdateDelay, [self, view] {
        if (self && view) self->UpdateLabel(view.Get());
    });
}

void UIComponent_ConfigStepSelector::UpdateLabel(const TalvexViewSO* view) {
    ::UI::Element* label = _stepLabel.Get();
    if (ConfigSteps::IsSummary(view)) {
        // Previous recognises the summary by this value, and Next is clamped to it.
        _currentConfiguratorStep = ConfigSteps::Count();
        SetLocalizedText(label, SummaryTitleKey);
        return;
    }
    if (!label) return;
    const Configuration::TalvexFeatureSet* set = ConfigSteps::FeatureSetOf(view);
    label->SetText(set ? ConfigSteps::DisplayName(set->FeatureSetID).value_or(std::string()) : std::string());
}

void UIComponent_ConfigStepSelector::Previous() {
    const int steps = ConfigSteps::Count();
    // Keeps the order flow from going back to the fixed trim step: at index 1 or below the click
    // is ignored.
    if (ConfigSteps::IsOrderFlow() && _currentConfiguratorStep <= OrderFlowFirstStep) return;
    // From the summary the way back is the view manager's previous view, not the last step; the
    // index is left for OnViewActivated to set.
    if (_currentConfiguratorStep >= steps) {
        if (auto* views = Views::TalvexViewManager::Instance()) views->ChangeToPreviousView();
        return;
    }
    _currentConfiguratorStep = std::max(_currentConfiguratorStep - 1, 0);
    ChangeToStep(_currentConfiguratorStep);
}

void UIComponent_ConfigStepSelector::Next() {
    const int steps = ConfigSteps::Count();
    // With five steps, Next at index 4 gives 5, the summary, and stays at 5 from there. From index
    // -1 it gives 0, which the order flow below raises to 1.
    _currentConfiguratorStep = std::min(_currentConfiguratorStep + 1, steps);
    // From a view before the steps (the order flow's main view), the order flow enters at the
    // first step it lets the user change.
    if (ConfigSteps::IsOrderFlow()) _currentConfiguratorStep = std::max(_currentConfiguratorStep, std::min(OrderFlowFirstStep, steps));
    ChangeToStep(_currentConfiguratorStep);
}

void UIComponent_ConfigStepSelector::ChangeToStep(int step) {
    auto* views = Views::TalvexViewManager::Instance();
    if (!views) return;
    // Any index at or past the step count means the summary, so with no steps at all Next leads
    // straight there.
    TalvexViewSO* target = step >= ConfigSteps::Count() ? ConfigSteps::Summary() : ConfigSteps::At(step);
    if (target) views->ChangeView(target);
}

}  // namespace Talvex::UIComponents
