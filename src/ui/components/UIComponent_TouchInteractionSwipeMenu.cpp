/*
 * Builds one menu item per listed interaction view and keeps menu and view in step both ways. The
 * position in _interactionsViews is the link: a menu move opens the view at that index, and an
 * activated view is searched in the same list to mark its item. Labels come from the data manager
 * under the key that DisplayKey makes.
 */
#include "ui/components/UIComponent_TouchInteractionSwipeMenu.h"

#include "data/TalvexDataManager.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

std::string UIComponent_TouchInteractionSwipeMenu::DisplayKey(const TalvexViewSO& view) const {
    std::string name = view.Name();
    if (!_viewPrefix.empty() && name.starts_with(_viewPrefix)) name.erase(0, _viewPrefix.size());
    return name + _interactionDisplaySuffix;
}

void UIComponent_TouchInteractionSwipeMenu::SetupSwipeMenu(::UI::Element*, UIControls::SwipeMenu* swipeMenu) {
    if (!swipeMenu) return;
    auto item = LoadItemTemplate(_navElementTemplate);
    if (!item) return;
    const auto* data = Data::TalvexDataManager::Instance();
    for (const ViewRef& view : _interactionsViews) {
        ::UI::Element& entry = swipeMenu->AddElement(item->Instantiate());
        // A null view or a missing text still leaves its item in the menu, with the template's
        // label; skipping it would shift the indices that OnNavMenuChanged relies on.
        std::string text;
        if (view && data && data->TryGetLocalizedString(DisplayKey(*view), text))
            if (::UI::Element* label = Find(_menuElementLabelElementId, &entry)) label->SetText(std::move(text));
    }
}

void UIComponent_TouchInteractionSwipeMenu::OnNavMenuChanged(int, int newIndex) {
    if (newIndex < 0 || newIndex >= static_cast<int>(_interactionsViews.size())) return;
    TalvexViewSO* view = _interactionsViews[static_cast<std::size_t>(newIndex)].Get();
    auto* views = Views::TalvexViewManager::Instance();
    if (view && views) views->ChangeView(view);
}

void UIComponent_TouchInteractionSwipeMenu::OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    UIComponent_TouchSwipeMenu::OnViewActivated(oldView, newView);
    int index = -1;
    for (std::size_t i = 0; i < _interactionsViews.size(); ++i)
        if (newView && _interactionsViews[i].Get() == newView) {
            index = static_cast<int>(i);
            break;
        }
    // For a view outside the list the index is still -1, which takes the mark off the current item
    // but leaves the strip and the progress bar where they are.
    if (auto* menu = SwipeMenu()) menu->SetIndexMenu(index);
}

}  // namespace Talvex::UIComponents
