#pragma once
// The disclaimers under the prices: the global one, and the charge disclaimer, whose text shows
// only while no charger is in the configuration. Both slide in, stay while the user moves
// between configurator steps, and take their text from the data document on every change.
#include <string>
#include <vector>

#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_GlobalDisclaimer : public UIComponent {
public:
    std::string _promptGlobalDisclaimerId = "prompt-global-disclaimer";

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnConfigurationChanged();

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_promptGlobalDisclaimerId", _promptGlobalDisclaimerId);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    ElementRef _promptGlobalDisclaimer;
};

class UIComponent_ChargeDisclaimer : public UIComponent {
public:
    std::string _labelChargeDisclaimerId = "label-charge-disclaimer";
    std::vector<std::string> ChargerUIDs = {"acc-charger-us", "acc-v2v-charger-us", "acc-charger-eu", "acc-v2v-charger-eu"};

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnConfigurationChanged();

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_labelChargeDisclaimerId", _labelChargeDisclaimerId);
        v("ChargerUIDs", ChargerUIDs);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    ElementRef _labelChargeDisclaimer;
};

}  // namespace Talvex::UIComponents
