/*
 * Puts localised text into two disclaimer labels and slides them with their views. Setup looks up
 * the label, builds the slide and subscribes to configuration changes; without a main element it
 * does none of this. From then on two paths run side by side: view changes drive the slide, while
 * configuration changes drive the text and, for the charge disclaimer, whether its label is
 * displayed.
 */
#include "ui/components/UIComponent_Disclaimer.h"

#include <algorithm>

#include "animations/TalvexExtensions.h"
#include "configuration/TalvexConfigurationManager.h"
#include "ui/components/ComponentSubscriptions.h"
#include "ui/components/LocalizedText.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

namespace {
constexpr const char* GlobalDisclaimerKey = "prompt-global-disclaimer";
constexpr const char* ChargeDisclaimerKey = "label-Charge-disclaimer";
}  // namespace

void UIComponent_GlobalDisclaimer::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    _promptGlobalDisclaimer = Find(_promptGlobalDisclaimerId, main);
    BuildStandardSlideTransition();
    SubscribeConfigurationChanged(this, &UIComponent_GlobalDisclaimer::OnConfigurationChanged);
}

void UIComponent_GlobalDisclaimer::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) { ShowStandardSlide(); }

void UIComponent_GlobalDisclaimer::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    // A persistent move leaves the disclaimer in place instead of sliding it out and in again.
    if (!IsPersistentAcrossSteps(oldView, newView)) HideStandardSlide();
}

void UIComponent_GlobalDisclaimer::OnConfigurationChanged() {
    SetLocalizedText(_promptGlobalDisclaimer.Get(), GlobalDisclaimerKey);
}

void UIComponent_ChargeDisclaimer::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    _labelChargeDisclaimer = Find(_labelChargeDisclaimerId, main);
    BuildStandardSlideTransition();
    SubscribeConfigurationChanged(this, &UIComponent_ChargeDisclaimer::OnConfigurationChanged);
}

void UIComponent_ChargeDisclaimer::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) { ShowStandardSlide(); }

void UIComponent_ChargeDisclaimer::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    if (!IsPersistentAcrossSteps(oldView, newView)) HideStandardSlide();
}

void UIComponent_ChargeDisclaimer::OnConfigurationChanged() {
    ::UI::Element* label = _labelChargeDisclaimer.Get();
    const auto* configuration = Configuration::TalvexConfigurationManager::Instance();
    // Without a label or a configuration, text and visibility both stay as they were.
    if (!label || !configuration) return;
    const Configuration::FeatureInfosSet current = configuration->CurrentConfiguration();
    // One match is enough: with a single listed charger configured the label is hidden. An empty
    // ChargerUIDs gives false, so the label shows.
    const bool hasCharger = std::any_of(ChargerUIDs.begin(), ChargerUIDs.end(), [&](const std::string& uid) {
        Configuration::FeatureInfos charger;
        configuration->TryGetFeatureInfos(uid, charger);
        return current.Contains(charger.uid);
    });
    // The toggle acts on the label, not on the main element, and does not replay the slide.
    TalvexExtensions::ToggleVisibility(label, !hasCharger);
    SetLocalizedText(label, ChargeDisclaimerKey);
}

}  // namespace Talvex::UIComponents
