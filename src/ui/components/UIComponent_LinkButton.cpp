/*
 * Fades a text link in and out with its view, through one opacity transition that Setup builds for
 * the main element. Without that element there is no transition, and both view handlers do
 * nothing.
 */
#include "ui/components/UIComponent_LinkButton.h"

#include "animations/TalvexExtensions.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

void UIComponent_LinkButton::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    _animation = std::make_unique<Animations::UI_AnimationTransitionObject>(
        main, TransitionProperties().InstantiateConfiguratorTextOpacity(1.0f, 0.0f));
    TalvexExtensions::ToggleVisibility(main, true);
}

void UIComponent_LinkButton::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    if (!_animation) return;
    TalvexExtensions::ToggleVisibility(MainElement(), true);
    _animation->PlayFadeInOpacity({}, {}, true);
}

void UIComponent_LinkButton::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    if (!_animation || IsPersistentAcrossSteps(oldView, newView)) return;
    Engine::Handle<UIComponent_LinkButton> self(this);
    // Hiding is left to the fade's callback, since hiding here would cut the fade short; the
    // handle covers a component that is gone by then.
    _animation->PlayFadeOutOpacity({}, [self] {
        if (self) TalvexExtensions::ToggleVisibility(self->MainElement(), false);
    }, true);
}

}  // namespace Talvex::UIComponents
