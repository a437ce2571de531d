#pragma once
// The buttons that carry the configuration on: reserve, save and payment hand it to the host
// ("onClickID" with the component's main element id, so the host tells them apart), and show
// summary opens the summary. Each slides in with its view and stays while the user moves
// between configurator steps.
#include <string>

#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

// Sends the current configuration, as the save manager writes it, with `id`.
void SendConfigurationToHost(const std::string& id);

class UIComponent_OrderButton : public UIComponent {
public:
    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
    }

protected:
    // With a main element: the press handler on its first button, and the standard slide.
    void Setup(::UI::Element* mainRoot) override;
    // A primary-button release on the button.
    virtual void OnPressed() = 0;
};

// Reserve, save and payment: a press hands the serialised configuration to the host with
// "onClickID", under the button's element name, by which the host tells them apart.
class UIComponent_HandOverButton : public UIComponent_OrderButton {
public:
    template <class V>
    void Visit(V& v) {
        UIComponent_OrderButton::Visit(v);
    }

protected:
    void OnPressed() override { SendConfigurationToHost(MainElementId()); }
};

class UIComponent_ReserveButton : public UIComponent_HandOverButton {};
class UIComponent_SaveButton : public UIComponent_HandOverButton {};
// The host's payment flow starts from the configuration as reserve and save hand it over.
class UIComponent_PaymentButton : public UIComponent_HandOverButton {};

class UIComponent_ShowSummaryButton : public UIComponent_OrderButton {
public:
    std::string _labelpaymentbuttonId = "label-reserve-button";

    void OnConfigurationChanged();

    template <class V>
    void Visit(V& v) {
        UIComponent_OrderButton::Visit(v);
        v("_labelpaymentbuttonId", _labelpaymentbuttonId);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;
    void OnPressed() override;

private:
    ElementRef _labelpaymentbutton;
};

}  // namespace Talvex::UIComponents
