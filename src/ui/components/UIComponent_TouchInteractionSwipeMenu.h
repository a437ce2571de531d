#pragma once
// The touch menu of the interaction views: one item per view, labelled by the view's name,
// opening that view when the user moves the menu to it.
#include <string>
#include <vector>

#include "core/TalvexConstantsData.h"
#include "ui/components/UIComponent_TouchSwipeMenu.h"

namespace Talvex::UIComponents {

class UIComponent_TouchInteractionSwipeMenu : public UIComponent_TouchSwipeMenu {
public:
    std::string _navElementTemplate;  // resource name of the item's UI document
    std::string _menuElementLabelElementId = "label-text";
    std::string _menuElementExponentElementId = "label-count";
    std::string _interactionDisplaySuffix = "-display";
    std::string _viewPrefix = "view-";
    std::vector<ViewRef> _interactionsViews;

    void OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) override;

    // The localised-text key of an item: the view's name without the prefix, then the suffix
    // ("view-interaction-screen" -> "interaction-screen-display").
    std::string DisplayKey(const TalvexViewSO& view) const;

    template <class V>
    void Visit(V& v) {
        UIComponent_TouchSwipeMenu::Visit(v);
        v("_navElementTemplate", _navElementTemplate);
        v("_menuElementLabelElementId", _menuElementLabelElementId);
        v("_menuElementExponentElementId", _menuElementExponentElementId);
        v("_interactionDisplaySuffix", _interactionDisplaySuffix);
        v("_viewPrefix", _viewPrefix);
        v("_interactionsViews", _interactionsViews);
    }

protected:
    void SetupSwipeMenu(::UI::Element* mainElement, UIControls::SwipeMenu* swipeMenu) override;
    void OnNavMenuChanged(int oldIndex, int newIndex) override;
};

}  // namespace Talvex::UIComponents
