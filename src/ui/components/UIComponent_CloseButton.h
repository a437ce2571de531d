#pragma once
// Buttons that leave the current view: the close button (back to the previous view, or out of
// AR), its touch variant (photo mode closes to the trim step), and the touch back arrow. The
// close buttons stay on screen while the user moves between configurator steps.
#include <string>

#include "ui/components/UIComponent.h"

namespace Talvex::UIComponents {

class UIComponent_CloseButton : public UIComponent {
public:
    std::string _bodyElementId = "body";
    std::string _closeButtonClass = "close-button";
    Engine::Handle<TalvexViewSO> _mainViewSO;  // set in content, read by nothing

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    ::UI::Element* BodyElement() const { return _bodyElement.Get(); }

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_bodyElementId", _bodyElementId);
        v("_closeButtonClass", _closeButtonClass);
        v("_mainViewSO", _mainViewSO);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;
    // Outside AR: where a press leads.
    virtual void LeaveView();

private:
    void OnRelease();
    static bool IsConfigStep(const TalvexViewSO* view);

    ElementRef _bodyElement;
};

class UIComponent_TouchCloseButton : public UIComponent_CloseButton {
public:
    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    template <class V>
    void Visit(V& v) {
        UIComponent_CloseButton::Visit(v);
    }

protected:
    void LeaveView() override;
};

class UIComponent_TouchBackArrow : public UIComponent {
public:
    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;
};

}  // namespace Talvex::UIComponents
