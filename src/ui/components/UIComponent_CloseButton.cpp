/*
 * Runs the buttons that leave a view: the close button, its touch form and the touch back arrow. A
 * release of the close button first checks for AR mode and otherwise goes on to LeaveView, where
 * the touch form picks its own target. View callbacks show and hide the button, and the close
 * button also marks the body with a class while it is shown.
 */
#include "ui/components/UIComponent_CloseButton.h"

#include "Engine/Services.h"
#include "animations/TalvexExtensions.h"
#include "core/TalvexConstants.h"
#include "screen/TalvexScreenManager.h"
#include "ui/components/UIServices.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

void UIComponent_CloseButton::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    // Looked up after the main element check, so without a button there is no body reference and
    // the class calls below are skipped.
    _bodyElement = Find(_bodyElementId);
    Engine::Handle<UIComponent_CloseButton> self(this);
    main->RegisterCallback<::UI::PointerUpEvent>([self](::UI::PointerUpEvent& e) {
        if (self && e.button == 0) self->OnRelease();
    });
}

void UIComponent_CloseButton::OnRelease() {
    const auto* screen = Screen::TalvexScreenManager::Instance();
    // In AR a release ends AR and keeps the current view. It returns even when no environment
    // service is found, so one click does not do both.
    if (screen && screen->IsARMode()) {
        if (auto* environment = Engine::Services::Get<IEnvironmentState>()) environment->LeaveAR();
        return;
    }
    LeaveView();
}

void UIComponent_CloseButton::LeaveView() {
    if (auto* views = Views::TalvexViewManager::Instance()) views->ChangeToPreviousView();
}

bool UIComponent_CloseButton::IsConfigStep(const TalvexViewSO* view) {
    const auto* c = TalvexConstants::Constants();
    // With a null view ruled out, a step left empty in the constants cannot match.
    if (!c || !view) return false;
    const auto& v = c->Views;
    for (const auto* step : {&v.ConfigTrim, &v.ConfigColor, &v.ConfigWheels, &v.ConfigInterior, &v.ConfigPackages,
                             &v.ConfigAccessories})
        if (step->Get() == view) return true;
    return false;
}

void UIComponent_CloseButton::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    TalvexExtensions::ToggleVisibility(MainElement(), true);
    if (::UI::Element* body = _bodyElement.Get()) body->AddToClassList(_closeButtonClass);
}

void UIComponent_CloseButton::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    // Going from trim to colour leaves the button and the body class as they are. Going from trim
    // to a view outside the six steps hides the button and removes the class.
    if (IsConfigStep(oldView) && IsConfigStep(newView)) return;
    TalvexExtensions::ToggleVisibility(MainElement(), false);
    if (::UI::Element* body = _bodyElement.Get()) body->RemoveFromClassList(_closeButtonClass);
}

void UIComponent_TouchCloseButton::LeaveView() {
    auto* views = Views::TalvexViewManager::Instance();
    if (!views) return;
    const auto* c = TalvexConstants::Constants();
    const TalvexView* current = views->CurrentView();
    // From the photo view this goes to the trim step, whatever view came before. Testing that
    // Photo is set keeps an empty setting from matching a view with an empty ViewSO.
    if (c && current && c->Views.Photo && current->ViewSO.Get() == c->Views.Photo.Get()) views->ChangeView(c->Views.ConfigTrim.Get());
    else views->ChangeToPreviousView();
}

void UIComponent_TouchCloseButton::OnViewActivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    UIComponent_CloseButton::OnViewActivated(oldView, newView);
    ::UI::Element* main = MainElement();
    if (!main) return;
    // The base's deactivation does not remove this class, so it is cleared on each entry and put
    // back just for the share view.
    main->RemoveFromClassList("force-black");
    const auto* c = TalvexConstants::Constants();
    if (c && newView && c->Views.Share.Get() == newView) main->AddToClassList("force-black");
}

void UIComponent_TouchBackArrow::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    // Captures nothing, as the view manager is looked up at the click; no handle to this asset is
    // needed. Unlike the close button, it makes no AR check.
    main->RegisterCallback<::UI::PointerUpEvent>([](::UI::PointerUpEvent& e) {
        if (e.button != 0) return;
        if (auto* views = Views::TalvexViewManager::Instance()) views->ChangeToPreviousView();
    });
}

void UIComponent_TouchBackArrow::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    TalvexExtensions::ToggleVisibility(MainElement(), true);
}

// Hides without the step exception of the close button, so moving between two steps hides the
// arrow too.
void UIComponent_TouchBackArrow::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) {
    TalvexExtensions::ToggleVisibility(MainElement(), false);
}

}  // namespace Talvex::UIComponents
