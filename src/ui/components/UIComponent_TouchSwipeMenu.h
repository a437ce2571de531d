#pragma once
// The base of the touch swipe menus (steps, interactions, environments, photo modes): binds the
// swipe menu of its document, lets the subclass fill it, and passes its changes on. While the
// menu is on screen the body carries a class, so the rest of the page can make room for it.
#include <memory>
#include <string>

#include "UI/Document.h"
#include "ui/components/UIComponent.h"
#include "ui/controls/SwipeMenu.h"

namespace Talvex::UIComponents {

class UIComponent_TouchSwipeMenu : public UIComponent {
public:
    std::string _bodyElementId = "body";
    std::string _bodySwipeMenuClass = "swipe-menu";
    std::string _swipeMenuElementId;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    UIControls::SwipeMenu* SwipeMenu() const { return static_cast<UIControls::SwipeMenu*>(_swipeMenu.Get()); }
    ::UI::Element* BodyElement() const { return _bodyElement.Get(); }

    template <class V>
    void Visit(V& v) {
        UIComponent::Visit(v);
        v("_bodyElementId", _bodyElementId);
        v("_bodySwipeMenuClass", _bodySwipeMenuClass);
        v("_swipeMenuElementId", _swipeMenuElementId);
    }

protected:
    void Setup(::UI::Element* mainRoot) override;
    // Fills the menu; nothing by default.
    virtual void SetupSwipeMenu(::UI::Element* mainElement, UIControls::SwipeMenu* swipeMenu);
    // The user moved the menu to another item; nothing by default.
    virtual void OnNavMenuChanged(int oldIndex, int newIndex);

    // A menu item template: a UI document by resource name ("UI/Components/Swipe_Menu_Item"),
    // or null with one log line when there is none.
    std::shared_ptr<const ::UI::DocumentAsset> LoadItemTemplate(const std::string& templateName) const;

private:
    void OnSwipeMenuSetupDone();

    ElementRef _bodyElement;
    ElementRef _swipeMenu;
};

}  // namespace Talvex::UIComponents
