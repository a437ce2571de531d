#pragma once
// The phone's menu of configuration steps: one item per feature set, with its display name and
// its number of features; moving the menu opens that step. It stays while the user moves from
// step to step and goes when the steps are left.
#include <string>

#include "ui/components/UIComponent_TouchSwipeMenu.h"

namespace Talvex::UIComponents {

class UIComponent_TouchConfigSwipeMenu : public UIComponent_TouchSwipeMenu {
public:
    std::string _navElementTemplate;  // resource name of the item's UI document
    std::string _menuElementLabelElementId = "label-text";
    std::string _menuElementExponentElementId = "label-count";

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;
    void OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    template <class V>
    void Visit(V& v) {
        UIComponent_TouchSwipeMenu::Visit(v);
        v("_navElementTemplate", _navElementTemplate);
        v("_menuElementLabelElementId", _menuElementLabelElementId);
        v("_menuElementExponentElementId", _menuElementExponentElementId);
    }

protected:
    void SetupSwipeMenu(::UI::Element* mainElement, UIControls::SwipeMenu* swipeMenu) override;
    void OnNavMenuChanged(int oldIndex, int newIndex) override;

private:
    // The view's index in the constants' configuration steps; -1 when it is none of them.
    static int StepIndex(const TalvexViewSO* view);
};

}  // namespace Talvex::UIComponents
