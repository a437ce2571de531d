/*
 * Prepares the footer's slide before the subclass hook runs, skips both without a main element,
 * and hides on leaving a view without the persistent-step check.
 */
#include "ui/components/UIComponent_Footer.h"

namespace Talvex::UIComponents {

void UIComponent_Footer::Setup(::UI::Element*) {
    if (!MainElement()) return;
    BuildStandardSlideTransition();
    SetupAdditional();
}

void UIComponent_Footer::SetupAdditional() {}

void UIComponent_Footer::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) { ShowStandardSlide(); }
void UIComponent_Footer::OnViewDeactivated(const TalvexViewSO*, const TalvexViewSO*) { HideStandardSlide(); }

}  // namespace Talvex::UIComponents
