/*
 * Builds one slide-and-fade animation for the main element at set-up, plays it in when a view
 * activates and out when one deactivates. Subclasses shape it through the direction and the
 * additional set-up hook. On mobile, activation only makes the element visible and deactivation
 * does nothing.
 */
#include "ui/components/UIComponent_Side.h"

#include "animations/TalvexExtensions.h"

namespace Talvex::UIComponents {

using Animations::TalvexExtensions;

void UIComponent_Side::Setup(::UI::Element*) {
    ::UI::Element* main = MainElement();
    if (!main) return;
    SetupAdditional();
    const auto& presets = TransitionProperties();
    _animationTransitionMainElement = std::make_unique<Animations::UI_AnimationTransitionObject>(
        main, presets.InstantiateGlobalInterfacePosition(PositionAnimationDirection(), 1.0f, 0.0f),
        presets.InstantiateGlobalInterfaceOpacity(1.0f, 0.0f));
}

glm::vec3 UIComponent_Side::PositionAnimationDirection() const { return {0.0f, 1.0f, 0.0f}; }
void UIComponent_Side::SetupAdditional() {}

void UIComponent_Side::OnViewActivated(const TalvexViewSO*, const TalvexViewSO*) {
    // Shown before the fade-in starts, since an earlier fade-out ended by hiding the element.
    TalvexExtensions::ToggleVisibility(MainElement(), true);
    if (!_animationTransitionMainElement || IsMobile()) return;
    _animationTransitionMainElement->PlayFadeInPosition();
    _animationTransitionMainElement->PlayFadeInOpacity({}, {}, true);
}

void UIComponent_Side::OnViewDeactivated(const TalvexViewSO* oldView, const TalvexViewSO* newView) {
    if (!_animationTransitionMainElement || IsMobile() || IsPersistentAcrossSteps(oldView, newView)) return;
    _animationTransitionMainElement->PlayFadeOutPosition();
    // The callback runs when the fade is over, by which time the component may be gone, so it goes
    // through a handle that it tests first.
    Engine::Handle<UIComponent_Side> self(this);
    _animationTransitionMainElement->PlayFadeOutOpacity({}, [self] {
        if (self) TalvexExtensions::ToggleVisibility(self->MainElement(), false);
    }, true);
}

}  // namespace Talvex::UIComponents
