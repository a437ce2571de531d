#pragma once
// The build's version: a label shown when the settings ask for it, and a button that reveals
// and hides its label on each press.
#include <string>

#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_VersionDisplay : public UIComponent {
public:
    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;
};

class UIComponent_DisplayVersionButton : public UIComponent {
public:
    std::string _labelpaymentbuttonId = "label-display-version-button";
    bool OpactiyToggle = false;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    ::UI::Element* Label() const { return _labelpaymentbutton.Get(); }

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_labelpaymentbuttonId", _labelpaymentbuttonId);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;

private:
    ElementRef _labelpaymentbutton;
};

}  // namespace Talvex::UIComponents
