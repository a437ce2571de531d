/*
 * Connects a swipe menu control to a component and shows or hides it with the view. Setup binds
 * the elements, subscribes to the menu's events, lets the subclass add its items and then starts
 * the menu's own setup, which measures the items later. When that reports back through SetupDone,
 * the menu is hidden until a view activation shows it again.
 */
#include "ui/components/UIComponent_TouchSwipeMenu.h"

#include "Engine/Log.h"
#include "animations/TalvexExtensions.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

void UIComponent_TouchSwipeMenu::Setup(::UI::Element* mainRoot) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    // Shown while the menu is built and laid out: hidden items have no width to place them by.
    TalvexExtensions::ToggleVisibility(main, true);
    _bodyElement = Find(_bodyElementId);
    auto* menu = _swipeMenuElementId.empty() ? nullptr : main->Q<UIControls::SwipeMenu>(_swipeMenuElementId);
    // SwipeMenu() casts this reference back without a check, so nothing but the result of the
    // typed query may be stored in it.
    _swipeMenu = menu;
    if (!menu) {
        Engine::Log::Warning("UIComponent '" + Name() + "': no swipe menu named '" + _swipeMenuElementId + "'");
        return;
    }
    // The callbacks hold a handle and test it, so an event raised after the component is gone does
    // nothing.
    Engine::Handle<UIComponent_TouchSwipeMenu> self(this);
    menu->MenuChanged.Add(Engine::EventKey::Tag(this), [self](int oldIndex, int newIndex) {
        if (self) self->OnNavMenuChanged(oldIndex, newIndex);
    });
    menu->SetupDone.Add(Engine::EventKey::Tag(this), [self] {
        if (self) self->OnSwipeMenuSetupDone();
    });
    // The items must be in place before the menu's deferred layout runs, because it measures the
    // items it finds then.
    SetupSwipeMenu(main, menu);
    if (mainRoot) menu->Setup(*mainRoot);
}

void UIComponent_TouchSwipeMenu::OnSwipeMenuSetupDone() {
    TalvexExtensions::ToggleVisibility(MainElement(), false);
    // Done after the layout, when the item centres are known, so the strip can be centred on the
    // first item. No MenuChanged is raised, so no view opens.
    if (auto* menu = SwipeMenu()) menu->SetIndexMenu(0);
}

void UIComponent_TouchSwipeMenu::SetupSwipeMenu(::UI::Element*, UIControls::SwipeMenu*) {}
void UIComponent_TouchSwipeMenu::OnNavMenuChanged(int, int) {}

void UIComponent_TouchSwipeMenu::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (::UI::Element* body = _bodyElement.Get()) body->AddToClassList(_bodySwipeMenuClass);
    TalvexExtensions::ToggleVisibility(MainElement(), true);
}

void UIComponent_TouchSwipeMenu::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (::UI::Element* body = _bodyElement.Get()) body->RemoveFromClassList(_bodySwipeMenuClass);
    TalvexExtensions::ToggleVisibility(MainElement(), false);
}

std::shared_ptr<const ::UI::DocumentAsset> UIComponent_TouchSwipeMenu::LoadItemTemplate(const std::string& templateName) const {
    if (templateName.empty()) {
        Engine::Log::Warning("UIComponent '" + Name() + "': no menu item template");
        return nullptr;
    }
    return ::UI::UIResources::LoadDocument(templateName);  // one log line when it does not load
}

}  // namespace Talvex::UIComponents
