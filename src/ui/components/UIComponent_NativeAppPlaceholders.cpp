/*
 * Keeps three things in step through Show: the visibility of the header and footer placeholders, a
 * class on the body, and the host's own menu. Activation switches them on; deactivation switches
 * them off unless the next view needs them too.
 */
#include "ui/components/UIComponent_NativeAppPlaceholders.h"

#include "animations/TalvexExtensions.h"
#include "bridges/TalvexBridge.h"
#include "core/TalvexConstants.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

void UIComponent_NativeAppPlaceholders::Setup(::UI::Element*) {
    _bodyElement = Find(_bodyElementId);
    _headerElement = Find(_headerElementId);
    _footerElement = Find(_footerElementId);
}

void UIComponent_NativeAppPlaceholders::Show(bool shown) {
    TalvexExtensions::ToggleVisibility(_headerElement.Get(), shown);
    TalvexExtensions::ToggleVisibility(_footerElement.Get(), shown);
    if (::UI::Element* body = _bodyElement.Get()) body->EnableInClassList(_noNativeClass, !shown);
    Bridges::TalvexBridge::OnToggleNativeMenu(shown ? 1 : 0);
}

void UIComponent_NativeAppPlaceholders::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) { Show(true); }

// Going from the main view to a desktop tutorial step returns early, so the host gets no 0 in
// between. Without constants or a next view, everything is hidden.
void UIComponent_NativeAppPlaceholders::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO* newView) {
    const auto* c = TalvexConstants::Constants();
    if (c && newView) {
        if (c->Views.Main.Get() == newView) return;
        for (const auto& step : c->Views.TutorialStepsDesktop)
            if (step.Get() == newView) return;
    }
    Show(false);
}

}  // namespace Talvex::UIComponents
